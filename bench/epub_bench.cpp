// Opening an EPUB to its first screen next to opening the same novel's HTML edition: the
// container, the XML and the joined book are what the EPUB adds; as the reader opens it, the
// pictures of its first screen (read from the container) too. Peak memory of the two is
// bench/epub_memory.sh's. The same novel as a FictionBook opens beside them, as read, and as
// a Kindle book (AZW3 and MOBI): its records and the joined book are what it adds.
#include "app/epub_viewer_source.h"
#include "app/fb2_viewer_source.h"
#include "app/mobi_viewer_source.h"
#include "epub/epub_book.h"
#include "fb2/fb2_book.h"
#include "images/bitmap_cache.h"
#include "mobi/mobi_book.h"
#include "testdata.h"
#include "unit/epub/epub_fixture.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace lectorn {
namespace {

const std::string kEpub = test::TestData("epub/moby-dick.epub");
const std::string kHtml = test::TestData("books/moby-dick_2701-h.htm");
const std::string kAzw3 = test::TestData("formats/moby-dick.azw3");
const std::string kMobi = test::TestData("formats/moby-dick.mobi");
const std::string kFb2 = test::TestData("formats/moby-dick.fb2");

// AsRead: through the reader's book sources, which hand the viewer the book's pictures;
// otherwise the joined book alone, whose pictures are the missing-picture placeholder.
void OpenToFirstScreen(benchmark::State& state, const std::string& book, bool asRead) {
    for (auto _ : state) {
        // A cold open, as the reader's first: no picture of the last round left in the cache.
        ImageCache.DropUnused();
        auto v = std::make_unique<ThtmlQuen>();
        if (asRead) {
            new TEpubViewerSource(*v);
            new TMobiViewerSource(*v);
            new TFb2ViewerSource(*v);
        } else
            v->OnBookSource = EpubBookSource;
        v->SetDefFontName("Verdana");
        v->SetDefBackground(clWhite);
        v->resize(800, 600);
        v->show();
        (void)QTest::qWaitForWindowExposed(v.get());
        v->LoadHtmlFile(book);
        TViewerProbe::Panel(*v)->repaint();
        benchmark::DoNotOptimize(v->DocHeight());
    }
}

void JoinEpub(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEpubBook(kEpub).Html.size());
}

void JoinKindleBook(benchmark::State& state, const std::string& book) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadMobiBook(book).Html.size());
}

void ReadFb2(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFb2File(kFb2, kFb2).Html.size());
}

// A spine that lists one small item again and again, each time under an id of its own: every
// step of the open that walks the manifest, the spine or the book's anchors once per item
// shows here as a time that grows faster than the spine.
void OpenLongSpine(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("spine.epub").toStdString();
    std::ofstream(path, std::ios::binary) << test::MakeLongSpineEpub(int(state.range(0)));
    OpenToFirstScreen(state, path, true);
}

BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickEpub, kEpub, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickEpubAsRead, kEpub, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickHtml, kHtml, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickFb2AsRead, kFb2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickAzw3AsRead, kAzw3, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstScreen, MobyDickMobiAsRead, kMobi, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JoinEpub)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JoinKindleBook, MobyDickAzw3, kAzw3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JoinKindleBook, MobyDickMobi, kMobi)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFb2)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLongSpine)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lectorn
