// The library on a folder of a thousand books (hard links to the test books, or copies where
// links cannot be made): the time from a scan's start to every book listed with its title
// and authors, first with no facts kept (the first scan) and then with them kept (each later
// opening of the library); and the time to have every cover with a cold cache, on the
// library's threads.
#include "app/cover_cache.h"
#include "app/library_data.h"
#include "app/library_model.h"
#include "app/library_scan.h"
#include "app/library_window.h"
#include "app/reading_places.h"
#include "testdata.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace lectorn {
namespace {

constexpr int kBooks = 1000;

// The generated folder, made once for the run.
const QTemporaryDir& Shelf() {
    static const auto dir = [] {
        auto d = std::make_unique<QTemporaryDir>();
        const char* books[] = {"epub/moby-dick.epub",
                               "epub/wasteland.epub",
                               "epub/childrens-literature.epub",
                               "epub/feedbooks-testbook-epub2.epub",
                               "formats/moby-dick.azw3",
                               "formats/war-of-the-worlds.mobi",
                               "formats/notes-sample.fb2",
                               "formats/war-of-the-worlds.fb2.zip",
                               "formats/peter-rabbit-pictures.cbz",
                               "books/war-and-peace_2600-h.htm"};
        namespace fs = std::filesystem;
        for (int i = 0; i < kBooks; ++i) {
            const fs::path from = test::TestData(books[i % std::size(books)]);
            // Ten to a folder, as shelves are.
            const fs::path to = fs::path(d->path().toStdString()) /
                                ("shelf" + std::to_string(i / 10)) /
                                (std::to_string(i) + "-" + from.filename().string());
            fs::create_directories(to.parent_path());
            std::error_code ec;
            fs::create_hard_link(from, to, ec);
            if (ec)
                fs::copy_file(from, to);
        }
        return d;
    }();
    return *dir;
}

// From Rescan to the last facts in the window's model; keepFacts: as every scan after the
// first, whose facts the library's file keeps.
void ListBooks(benchmark::State& state, bool keepFacts) {
    const QString shelf = Shelf().path();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir config;
        TLibraryData data(config.filePath("library").toStdString());
        data.AddFolder(shelf.toStdString());
        TReadingPlaces places(config.filePath("positions").toStdString());
        auto window =
            std::make_unique<TLibraryWindow>(data, places, nullptr, config.filePath("covers"));
        if (keepFacts) {
            window->Rescan();
            while (window->Scanning())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        state.ResumeTiming();
        window->Rescan();
        while (window->Scanning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (window->Model->rowCount() != kBooks)
            state.SkipWithError("not every book was listed");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["books"] = kBooks;
}

void ColdCovers(benchmark::State& state) {
    const std::vector<TLibraryFile> files = FindLibraryFiles({Shelf().path()}, {}, false);
    std::vector<TBookFacts> facts;
    for (const TLibraryFile& f : files)
        facts.push_back(ReadBookFacts(f.Path));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cache;
        TCoverCache covers(cache.path());
        QThreadPool pool; // as many threads as the library's model reads covers on
        pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        state.ResumeTiming();
        for (std::size_t i = 0; i < files.size(); ++i)
            pool.start([&, i] {
                benchmark::DoNotOptimize(
                    covers.Cover(files[i].Path, TLibraryModel::kCoverSize, facts[i]));
            });
        pool.waitForDone();
    }
    state.counters["books"] = double(files.size());
}

BENCHMARK_CAPTURE(ListBooks, FirstScan, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ListBooks, FactsKept, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ColdCovers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace lectorn
