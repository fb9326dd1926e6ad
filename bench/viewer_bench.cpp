// The viewer against QTextDocument on the same books: open (parse, layout, first paint of an
// 800 x 600 viewport), re-layout at 600, a line scroll with its repaint, a full repaint and
// find near the end.
#include "platform/files.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace lectorn {
namespace {

const char* const kBooks[] = {"frankenstein_20080617-84-h.htm", "moby-dick_2701-h.htm",
                              "war-and-peace_2600-h.htm", "huck-finn_76-h/76-h.htm"};
const std::string kLargest = "war-and-peace_2600-h.htm";
// Words of the book's closing pages.
const std::u32string kNearTheEnd = U"unknown remainder of what we know";

std::string BookPath(const std::string& name) {
    return std::string(LECTORN_TESTDATA) + "/books/" + name;
}

std::unique_ptr<ThtmlQuen> OpenViewer(const std::string& name, bool useStyles = true) {
    auto v = std::make_unique<ThtmlQuen>();
    v->SetUseBookStyles(useStyles);
    v->SetDefFontName("Verdana");
    v->SetDefBackground(clWhite);
    v->resize(800, 600);
    v->show();
    (void)QTest::qWaitForWindowExposed(v.get());
    v->LoadHtmlFile(BookPath(name));
    v->ViewPanel->repaint();
    return v;
}

QString BookHtml(const std::string& name) {
    const auto bytes = ReadFileBytes(BookPath(name));
    return bytes ? QString::fromUtf8(bytes->data(), qsizetype(bytes->size())) : QString();
}

void PaintTextDocument(QTextDocument& doc, QImage& viewport, int top) {
    QPainter p(&viewport);
    p.fillRect(viewport.rect(), Qt::white);
    p.translate(0, -top);
    doc.drawContents(&p, QRectF(0, top, viewport.width(), viewport.height()));
}

// Without the book's styles the style step is left out: the difference is what it costs.
void ViewerOpen(benchmark::State& state, const std::string& name, bool useStyles) {
    for (auto _ : state) {
        auto v = OpenViewer(name, useStyles);
        benchmark::DoNotOptimize(v->DocHeight());
    }
}

void TextDocumentOpen(benchmark::State& state, const std::string& name) {
    const QString html = BookHtml(name);
    QImage viewport(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.setTextWidth(800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        PaintTextDocument(doc, viewport, 0);
    }
}

void ViewerRelayout(benchmark::State& state) {
    auto v = OpenViewer(kLargest);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        v->resize(narrow ? 600 : 800, 600);
    }
}
BENCHMARK(ViewerRelayout)->Unit(benchmark::kMillisecond);

void TextDocumentRelayout(benchmark::State& state) {
    QTextDocument doc;
    doc.setHtml(BookHtml(kLargest));
    doc.setTextWidth(800);
    doc.documentLayout()->documentSize();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        doc.setTextWidth(narrow ? 600 : 800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }
}
BENCHMARK(TextDocumentRelayout)->Unit(benchmark::kMillisecond);

void ViewerLineScroll(benchmark::State& state) {
    auto v = OpenViewer(kLargest);
    v->SetVerticalPos(v->DocHeight() / 2);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        QTest::keyClick(v.get(), down ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
}
BENCHMARK(ViewerLineScroll)->Unit(benchmark::kMicrosecond);

void ViewerFullRepaint(benchmark::State& state) {
    auto v = OpenViewer(kLargest);
    v->SetVerticalPos(v->DocHeight() / 2);
    for (auto _ : state)
        v->ViewPanel->repaint();
}
BENCHMARK(ViewerFullRepaint)->Unit(benchmark::kMicrosecond);

void TextDocumentFullRepaint(benchmark::State& state) {
    QTextDocument doc;
    doc.setHtml(BookHtml(kLargest));
    doc.setTextWidth(800);
    const int top = int(doc.documentLayout()->documentSize().height() / 2);
    QImage viewport(800, 600, QImage::Format_RGB32);
    for (auto _ : state)
        PaintTextDocument(doc, viewport, top);
}
BENCHMARK(TextDocumentFullRepaint)->Unit(benchmark::kMicrosecond);

void ViewerFindNearTheEnd(benchmark::State& state) {
    auto v = OpenViewer(kLargest);
    for (auto _ : state) {
        v->SectionList.SelFrom = v->SectionList.SelTo = 0;
        v->SetVerticalPos(0);
        // Find starts at the caret, which a click at the top puts at 0.
        QTest::mouseClick(v->ViewPanel, Qt::LeftButton, {}, QPoint(12, 8));
        benchmark::DoNotOptimize(v->FindNext(kNearTheEnd, false));
    }
}
BENCHMARK(ViewerFindNearTheEnd)->Unit(benchmark::kMillisecond);

void TextDocumentFindNearTheEnd(benchmark::State& state) {
    QTextDocument doc;
    doc.setHtml(BookHtml(kLargest));
    const QString word = QString::fromUcs4(kNearTheEnd.data(), qsizetype(kNearTheEnd.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.find(word));
}
BENCHMARK(TextDocumentFindNearTheEnd)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const char* book : kBooks) {
        benchmark::RegisterBenchmark((std::string("ViewerOpen/") + book).c_str(), ViewerOpen,
                                     std::string(book), true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("TextDocumentOpen/") + book).c_str(),
                                     TextDocumentOpen, std::string(book))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("ViewerOpen/" + kLargest + "/without-styles").c_str(),
                                 ViewerOpen, kLargest, false)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace lectorn
