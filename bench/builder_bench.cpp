// The builder on the real books: bytes to blocks, and bytes to a laid-out document at 800,
// the two steps a book's opening takes before its first paint.
#include "builder/builder.h"
#include "document/section_list.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "testdata.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace lectorn {
namespace {

const char* const kBooks[] = {"war-and-peace_2600-h.htm", "moby-dick_2701-h.htm",
                              "war-and-peace_2600-0.txt"};

std::string BookPath(const std::string& name) {
    return test::TestData("books/") + name;
}

void Parse(TSectionList& doc, TAnchorList& anchors, const std::string& name,
           bool useStyles = true) {
    doc.SetDefaultFonts("Verdana", "Courier New", 12, clBlack, clBlue, clWhite);
    TParseHandlers handlers;
    handlers.UseBookStyles = useStyles;
    if (name.ends_with(".txt"))
        ParseTextFile(doc, anchors, BookPath(name));
    else
        ParseHtmlFile(doc, anchors, BookPath(name), handlers);
}

// useStyles false leaves out the style step (the book's sheets are read past unseen): the
// difference to the default is what the step costs an opening.
void BuildBlocks(benchmark::State& state, const std::string& name, bool useStyles) {
    for (auto _ : state) {
        auto doc = std::make_unique<TSectionList>();
        TAnchorList anchors;
        Parse(*doc, anchors, name, useStyles);
        benchmark::DoNotOptimize(doc.get());
        // Tearing down is not part of building.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BuildAndLayOut(benchmark::State& state, const std::string& name, bool useStyles) {
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    for (auto _ : state) {
        TSectionList doc;
        TAnchorList anchors;
        Parse(doc, anchors, name, useStyles);
        benchmark::DoNotOptimize(doc.ArrangeBlocks(canvas, 0, 800, 0));
    }
}

// Bytes in use from the heap, blocks malloc maps on its own included (a large book's block
// list is one of them).
std::size_t HeapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a block costs in memory, laid out: a megabyte of empty lines read as plain text (one
// block a line), and the real books. Reports the heap's growth per block.
void BytesPerBlock(benchmark::State& state, const std::string& name) {
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    double perBlock = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        TSectionList doc;
        doc.SetDefaultFonts("Verdana", "Courier New", 12, clBlack, clBlue, clWhite);
        TAnchorList anchors;
        if (name.empty())
            ParseTextBuffer(doc, anchors, std::string(std::size_t(1) << 20, '\n'));
        else
            Parse(doc, anchors, name);
        doc.ArrangeBlocks(canvas, 0, 800, 0);
        perBlock = double(HeapInUse() - before) / double(std::max<std::size_t>(doc.Count(), 1));
    }
    state.counters["bytes_per_block"] = perBlock;
}

// Hostile notes. Footnote ASIDEs whose ends the builder's search cannot find (a script inside
// opens another): each is looked for once over a note's length, so 40 000 of them (2.4 MB)
// cost what any document of that size does rather than 40 000 searches. And 50 000 anchors
// before 50 000 inline notes at the same place: each anchor names one note, not each of them.
std::string UnendingAsides() {
    std::string html = "<p>x</p>";
    for (int i = 0; i < 40000; ++i)
        html += "<aside epub:type=\"footnote\"><script><aside></script></aside>";
    return html;
}

std::string AnchorsBeforeNotes() {
    std::string html = "<p>x</p>";
    for (int i = 0; i < 50000; ++i)
        html += "<a name=\"a" + std::to_string(i) + "\"></a>";
    for (int i = 0; i < 50000; ++i)
        html += "<span epub:type=\"endnote\"></span>";
    return html;
}

void BuildGenerated(benchmark::State& state, std::string (*make)()) {
    const std::string html = make();
    for (auto _ : state) {
        auto doc = std::make_unique<TSectionList>();
        TAnchorList anchors;
        ParseHtmlBuffer(*doc, anchors, html);
        benchmark::DoNotOptimize(doc.get());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("BuildBlocks/unending-footnote-asides", BuildGenerated,
                                 UnendingAsides)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BuildBlocks/anchors-before-notes", BuildGenerated,
                                 AnchorsBeforeNotes)
        ->Unit(benchmark::kMillisecond);
    for (const char* book : kBooks) {
        benchmark::RegisterBenchmark((std::string("BuildBlocks/") + book).c_str(), BuildBlocks,
                                     std::string(book), true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BuildAndLayOut/") + book).c_str(),
                                     BuildAndLayOut, std::string(book), true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BuildBlocks/war-and-peace_2600-h.htm/without-styles", BuildBlocks,
                                 std::string(kBooks[0]), false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BuildAndLayOut/war-and-peace_2600-h.htm/without-styles",
                                 BuildAndLayOut, std::string(kBooks[0]), false)
        ->Unit(benchmark::kMillisecond);
    for (const char* book : {"", "war-and-peace_2600-0.txt", "war-and-peace_2600-h.htm"})
        benchmark::RegisterBenchmark(
            (std::string("BytesPerBlock/") + (*book ? book : "empty-lines")).c_str(), BytesPerBlock,
            std::string(book))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

} // namespace
} // namespace lectorn
