// The search panel's search against QTextDocument's find loop, on the same book: every "the"
// of War and Peace, and the first 100. The viewer's first search of a document gathers and
// folds its text ("first"); later ones read the folded text again ("again"). The panel's own
// search adds the list of the first 1000 with their context and chapters, and the marks; a
// screen's repaint with every match marked, beside the same without marks.
#include "app/search_panel.h"
#include "testdata.h"
#include "viewer/html_viewer.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <memory>

namespace lectorn {
namespace {

const std::string kBook = test::TestData("books/war-and-peace_2600-h.htm");

std::unique_ptr<ThtmlQuen> ShownBook() {
    auto v = std::make_unique<ThtmlQuen>();
    v->resize(800, 600);
    v->show();
    (void)QTest::qWaitForWindowExposed(v.get());
    v->LoadHtmlFile(kBook);
    TViewerProbe::Panel(*v)->repaint();
    return v;
}

void SearchAll(benchmark::State& state, bool first, std::size_t limit) {
    auto v = ShownBook();
    std::size_t found = 0;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            v->Reload(); // a document of its own: its text is gathered again
            state.ResumeTiming();
        }
        found = v->SearchAll(U"the", {}, limit).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

void ViewerSearchEveryTheFirst(benchmark::State& state) {
    SearchAll(state, true, std::size_t(-1));
}
BENCHMARK(ViewerSearchEveryTheFirst)->Unit(benchmark::kMillisecond)->Iterations(10);

void ViewerSearchEveryTheAgain(benchmark::State& state) {
    SearchAll(state, false, std::size_t(-1));
}
BENCHMARK(ViewerSearchEveryTheAgain)->Unit(benchmark::kMillisecond);

void ViewerSearchFirst100First(benchmark::State& state) {
    SearchAll(state, true, 100);
}
BENCHMARK(ViewerSearchFirst100First)->Unit(benchmark::kMillisecond)->Iterations(10);

void ViewerSearchFirst100Again(benchmark::State& state) {
    SearchAll(state, false, 100);
}
BENCHMARK(ViewerSearchFirst100Again)->Unit(benchmark::kMicrosecond);

// What the reader waits for after the pause: the search, the list and the marks.
void SearchPanelEveryThe(benchmark::State& state) {
    auto v = ShownBook();
    TSearchPanel panel(nullptr, *v);
    panel.show();
    panel.Field->setText("the");
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        v->Reload();
        state.ResumeTiming();
        panel.Search();
        found = panel.Matches().size();
    }
    state.counters["matches"] = double(found);
}
BENCHMARK(SearchPanelEveryThe)->Unit(benchmark::kMillisecond)->Iterations(10);

// A full repaint of a screen in the middle of the book, with every "the" marked and without.
void FullRepaint(benchmark::State& state, bool marked) {
    auto v = ShownBook();
    if (marked) {
        std::vector<TTextMark> marks;
        for (const ThtmlQuen::TTextRange& m : v->SearchAll(U"the", {}))
            marks.push_back({m.From, m.To, RGB(255, 226, 110)});
        v->SetMarks(TMarkLayer::Search, std::move(marks));
    }
    v->SetVerticalPos(v->DocHeight() / 2);
    QWidget* panel = TViewerProbe::Panel(*v);
    for (auto _ : state)
        panel->repaint();
}

void ViewerRepaintMarked(benchmark::State& state) {
    FullRepaint(state, true);
}
BENCHMARK(ViewerRepaintMarked)->Unit(benchmark::kMicrosecond);

void ViewerRepaintUnmarked(benchmark::State& state) {
    FullRepaint(state, false);
}
BENCHMARK(ViewerRepaintUnmarked)->Unit(benchmark::kMicrosecond);

void TextDocumentFind(benchmark::State& state, std::size_t limit) {
    QFile file(QString::fromStdString(kBook));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no book");
        return;
    }
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (QTextCursor c = doc.find("the"); !c.isNull() && found < limit; c = doc.find("the", c))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

void TextDocumentFindEveryThe(benchmark::State& state) {
    TextDocumentFind(state, std::size_t(-1));
}
BENCHMARK(TextDocumentFindEveryThe)->Unit(benchmark::kMillisecond);

void TextDocumentFindFirst100(benchmark::State& state) {
    TextDocumentFind(state, 100);
}
BENCHMARK(TextDocumentFindFirst100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lectorn
