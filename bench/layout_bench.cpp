// Layout, painting and find over a whole book built through the document API (one section per
// paragraph), and the growth of one huge paragraph. Run with QT_QPA_PLATFORM=offscreen.
#include "document/block_elements.h"
#include "document/section_list.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "testdata.h"

#include <benchmark/benchmark.h>

namespace lectorn {
namespace {

std::u32string BookText() {
    static const std::u32string text = [] {
        auto bytes = ReadFileBytes(test::TestData("books/war-and-peace_2600-0.txt"));
        return bytes ? DecodeInput(*bytes, 1) : std::u32string();
    }();
    return text;
}

TMyFont DefaultFont(const TSectionList& doc) {
    TMyFont f;
    f.SetName(doc.FontName);
    f.SetBaseSize(doc, 12);
    return f;
}

// Paragraphs are separated by blank lines; line ends inside them become spaces.
void BuildBook(TSectionList& doc, const std::u32string& text) {
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    const TMyFont font = DefaultFont(doc);
    std::u32string para;
    auto flush = [&] {
        if (para.empty())
            return;
        auto s = std::make_unique<TSection>(0, font, nullptr, TJustify::Left);
        s->AppendText(para);
        doc.Add(std::move(s));
        doc.Add(std::make_unique<TParagraphSpace>());
        para.clear();
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos)
            end = text.size();
        std::u32string_view line(text.data() + start, end - start);
        while (!line.empty() && (line.back() == U'\r' || line.back() == U' '))
            line.remove_suffix(1);
        if (line.empty())
            flush();
        else {
            if (!para.empty())
                para += U' ';
            para += line;
        }
        start = end + 1;
    }
    flush();
}

double Megabytes(const std::u32string& text) {
    return double(ToUtf8(text).size()) / 1e6;
}

// Seconds per megabyte of book text (shown in the benchmark's time unit).
void ReportTimePerMB(benchmark::State& state, const std::u32string& text) {
    state.counters["time_per_MB"] =
        benchmark::Counter(Megabytes(text), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

// The timed part: the whole document laid out at width.
void LayOutEachIteration(benchmark::State& state, TSectionList& doc, int width) {
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.ArrangeBlocks(canvas, 0, width, 0));
    }
}

void LayoutBook(benchmark::State& state) {
    const std::u32string text = BookText();
    TSectionList doc;
    BuildBook(doc, text);
    LayOutEachIteration(state, doc, int(state.range(0)));
    ReportTimePerMB(state, text);
}
BENCHMARK(LayoutBook)->Arg(800)->Arg(600)->Unit(benchmark::kMillisecond);

// A book of many short quotes or lists between paragraphs: each one closed leaves its band.
void LayoutManyLists(benchmark::State& state) {
    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    const TMyFont font = DefaultFont(doc);
    for (int i = 0; i < int(state.range(0)); ++i) {
        auto quote = std::make_unique<TSection>(1 + i % 2, font, nullptr, TJustify::Left);
        quote->AppendText(U"A quoted line, or a list item, of a few words.");
        doc.Add(std::move(quote));
        auto para = std::make_unique<TSection>(0, font, nullptr, TJustify::Left);
        para->AppendText(U"A paragraph between them, long enough to take a line or two at the "
                         U"reading width of a window on an ordinary desktop screen.");
        doc.Add(std::move(para));
    }
    LayOutEachIteration(state, doc, 800);
}
BENCHMARK(LayoutManyLists)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void PaintViewport(benchmark::State& state) {
    TSectionList doc;
    BuildBook(doc, BookText());
    TBitmap scratch(1, 1);
    TCanvas measure(scratch);
    const int height = doc.ArrangeBlocks(measure, 0, 800, 0).Height;
    TBitmap viewport(800, 600);
    int top = 0;
    for (auto _ : state) {
        // A different page each time, as when reading on.
        doc.SetViewTop(top);
        top = (top + 600) % std::max(height - 600, 1);
        TCanvas canvas(viewport);
        canvas.Brush.Color = clWhite;
        canvas.FillRect({0, 0, 800, 600});
        doc.Draw(canvas, TPaintArea::Whole({0, 0, 800, 600}), 800, 0, 0);
    }
}
BENCHMARK(PaintViewport)->Unit(benchmark::kMillisecond);

void FindNearTheEnd(benchmark::State& state) {
    TSectionList doc;
    BuildBook(doc, BookText());
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    doc.ArrangeBlocks(canvas, 0, 800, 0);
    for (auto _ : state) {
        // Words of the closing pages of the book.
        benchmark::DoNotOptimize(
            doc.SearchFrom(0, U"unknown remainder of what we know", state.range(0) != 0));
    }
    ReportTimePerMB(state, BookText());
}
BENCHMARK(FindNearTheEnd)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One paragraph of n MB: time must grow linearly with n.
void OneHugeParagraph(benchmark::State& state) {
    const std::u32string text = BookText();
    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    auto s = std::make_unique<TSection>(0, DefaultFont(doc), nullptr, TJustify::Left);
    std::u32string para;
    const std::size_t size = std::size_t(state.range(0)) * 1000000;
    while (para.size() < size)
        for (char32_t c : text) {
            para.push_back(c == U'\r' || c == U'\n' ? U' ' : c);
            if (para.size() >= size)
                break;
        }
    s->AppendText(para);
    doc.Add(std::move(s));
    LayOutEachIteration(state, doc, 800);
    ReportTimePerMB(state, para);
}
BENCHMARK(OneHugeParagraph)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lectorn
