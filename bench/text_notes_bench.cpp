// What a click on a note's mark in the text costs, the note being found at the click from the
// blocks after the mark (nothing is kept while building): each asterisk and dagger of War and
// Peace, the pointer over each character of its text (the hand shows over a mark with a
// note), and a hostile paragraph of marks before a long run of notes.
#include "builder/builder.h"
#include "document/note_marks.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "testdata.h"
#include "util/limits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lectorn {
namespace {

// A document laid out at 800, as a view shows it.
std::unique_ptr<TSectionList> LaidOut(const std::string& html, bool file) {
    auto doc = std::make_unique<TSectionList>();
    doc->SetDefaultFonts("Verdana", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    if (file)
        ParseHtmlFile(*doc, anchors, html);
    else
        ParseHtmlBuffer(*doc, anchors, html);
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    doc->ArrangeBlocks(canvas, 0, 800, 0);
    return doc;
}

const TSectionList& WarAndPeace() {
    static const auto doc = LaidOut(test::TestData("books/war-and-peace_2600-h.htm"), true);
    return *doc;
}

// The cursor indexes of the characters of the document's own paragraphs that are (or are
// not) asterisks or daggers.
std::vector<int> Characters(const TSectionList& doc, bool marks) {
    std::vector<int> found;
    for (const auto& block : doc)
        if (const auto* section = dynamic_cast<const TSection*>(block.get()))
            for (std::size_t i = 0; i < section->Chars.size(); ++i) {
                const char32_t c = section->Chars[i];
                if ((c == U'*' || c == U'\u2020' || c == U'\u2021') == marks)
                    found.push_back(section->CursorStart + int(i));
            }
    return found;
}

// Each call's time (the counter's "per_click"), and how many found a note.
void FindEach(benchmark::State& state, const TSectionList& doc, const std::vector<int>& at) {
    int notes = 0;
    for (auto _ : state) {
        notes = 0;
        for (const int index : at)
            notes += FindTextNote(doc, index).has_value();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["per_click"] =
        benchmark::Counter(double(at.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
    state.counters["notes"] = notes;
    state.counters["calls"] = double(at.size());
}

void EachMarkOfWarAndPeace(benchmark::State& state) {
    FindEach(state, WarAndPeace(), Characters(WarAndPeace(), true));
}
BENCHMARK(EachMarkOfWarAndPeace)->Unit(benchmark::kMillisecond);

// The pointer over text that is no mark: what every mouse move over the page adds.
void EachOtherCharacterOfWarAndPeace(benchmark::State& state) {
    std::vector<int> at = Characters(WarAndPeace(), false);
    at.resize(std::min<std::size_t>(at.size(), 200000));
    FindEach(state, WarAndPeace(), at);
}
BENCHMARK(EachOtherCharacterOfWarAndPeace)->Unit(benchmark::kMillisecond);

// A paragraph of the longest tail of marks a click reads, before preformatted notes as many
// as it walks through: a click on its first mark.
void HostileMarks(benchmark::State& state) {
    std::string html = "<p>";
    for (int i = 0; i < kMaxTextNoteWalk / 2 - 4; ++i)
        html += "* ";
    html += "</p><pre>\n";
    for (int i = 0; i < kMaxTextNoteBlocksWalked; ++i)
        html += "* A note.\n";
    html += "</pre>";
    const auto doc = LaidOut(html, false);
    FindEach(state, *doc, {doc->CursorStart});
}
BENCHMARK(HostileMarks)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lectorn
