// Opening an EPUB to its first screen next to opening the same novel's HTML edition: the
// container, the XML and the joined book are what the EPUB adds. Peak memory of the two is
// bench/epub_memory.sh's.
#include "epub/epub_book.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace lectorn {
namespace {

const std::string kEpub = std::string(LECTORN_TESTDATA) + "/epub/moby-dick.epub";
const std::string kHtml = std::string(LECTORN_TESTDATA) + "/books/moby-dick_2701-h.htm";

void OpenToFirstScreen(benchmark::State& state, const std::string& book) {
    for (auto _ : state) {
        auto v = std::make_unique<ThtmlQuen>();
        v->OnBookSource = EpubBookSource;
        v->SetDefFontName("Verdana");
        v->SetDefBackground(clWhite);
        v->resize(800, 600);
        v->show();
        (void)QTest::qWaitForWindowExposed(v.get());
        v->LoadHtmlFile(book);
        v->ViewPanel->repaint();
        benchmark::DoNotOptimize(v->DocHeight());
    }
}

void JoinEpub(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEpubBook(kEpub).Html.size());
}

BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickEpub, kEpub)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickHtml, kHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(JoinEpub)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lectorn
