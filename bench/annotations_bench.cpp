// Placing a book's highlights when it is shown: 100 highlights of 200 characters spread over
// War and Peace, each checked against the text at its place; and the same after the book's
// text moved, each found again by its quote.
#include "app/annotations_controller.h"
#include "app/main_window.h"
#include "no_desktop.h"
#include "testdata.h"
#include "viewer/html_viewer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>

namespace lectorn {
namespace {

constexpr int kHighlights = 100;
constexpr int kLength = 200;

// A window on War and Peace with its highlights; moved: every entry's place is off.
std::unique_ptr<TForm1> HighlightedWindow(const QTemporaryDir& dir, bool moved) {
    auto w = std::make_unique<TForm1>(dir.filePath("lectorn.ini").toStdString(),
                                      test::TestData("books/war-and-peace_2600-h.htm"),
                                      std::make_unique<test::TNoDesktop>());
    w->ShowError = [](const std::string&) {};
    w->resize(800, 600);
    w->show();
    w->FormShow();
    const int count = w->Viewer->IndexCount();
    for (int i = 0; i < kHighlights; ++i) {
        const int from = int(std::int64_t(count - kLength) * i / kHighlights);
        w->Viewer->SetSelection(from, from + kLength);
        w->Annotations->Highlight("yellow", false);
    }
    if (moved) {
        std::vector<TAnnotation> entries = w->Annotations->Store().Of(w->Viewer->CurrentFileName());
        for (TAnnotation& a : entries) {
            a.Anchor.Index += 7;
            w->Annotations->Store().Put(a);
        }
        w->Annotations->Store().Save();
    }
    return w;
}

void PlaceHighlights(benchmark::State& state) {
    QTemporaryDir dir;
    auto w = HighlightedWindow(dir, state.range(0) != 0);
    for (auto _ : state) {
        w->Annotations->BookShown();
        benchmark::DoNotOptimize(w->Annotations->Entries().data());
    }
    state.SetLabel(state.range(0) ? "found by quote" : "at their places");
}
BENCHMARK(PlaceHighlights)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole book's text with each character's index, which looking for quotes reads.
void BookText(benchmark::State& state) {
    QTemporaryDir dir;
    auto w = HighlightedWindow(dir, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(w->Viewer->IndexedTextOf(0, w->Viewer->IndexCount()));
}
BENCHMARK(BookText)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lectorn
