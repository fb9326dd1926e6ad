// The viewer against QTextDocument on the same books: open (parse, layout, first paint of an
// 800 x 600 viewport), re-layout at 600, a line scroll with its repaint, a full repaint and
// find near the end, the reading place after a scroll step; open and re-layout of a generated
// table of 1000 rows and 8 columns and of a book of many tables; an illustrated book opened
// with and without its pictures; a plain-text book of one 100 MB line.
#include "images/bitmap_cache.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "testdata.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <fstream>

namespace lectorn {
namespace {

const char* const kBooks[] = {"frankenstein_20080617-84-h.htm", "moby-dick_2701-h.htm",
                              "war-and-peace_2600-h.htm", "huck-finn_76-h/76-h.htm"};
const std::string kLargest = "war-and-peace_2600-h.htm";
// The same book as plain text: a block a line.
const std::string kLargestText = "war-and-peace_2600-0.txt";
// Words of the book's closing pages.
const std::u32string kNearTheEnd = U"unknown remainder of what we know";

std::string BookPath(const std::string& name) {
    return test::TestData("books/") + name;
}

// A shown 800 x 600 viewer that has loaded and painted what load loads.
template <class Load>
std::unique_ptr<ThtmlQuen> ShownViewer(const Load& load, bool useStyles = true) {
    auto v = std::make_unique<ThtmlQuen>();
    v->SetUseBookStyles(useStyles);
    v->SetDefFontName("Verdana");
    v->SetDefBackground(clWhite);
    v->resize(800, 600);
    v->OnBookMemory = PrepareHeapForBook; // as the reader does
    v->show();
    (void)QTest::qWaitForWindowExposed(v.get());
    load(*v);
    TViewerProbe::Panel(*v)->repaint();
    return v;
}

std::unique_ptr<ThtmlQuen> OpenViewer(const std::string& name, bool useStyles = true) {
    if (name.ends_with(".txt"))
        return ShownViewer([&](ThtmlQuen& v) { v.LoadPlainFile(BookPath(name)); }, useStyles);
    return ShownViewer([&](ThtmlQuen& v) { v.LoadHtmlFile(BookPath(name)); }, useStyles);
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

// Parse, layout at 800 and the first paint, as the viewer's open does them.
void OpenTextDocument(benchmark::State& state, const QString& html) {
    QImage viewport(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.setTextWidth(800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        PaintTextDocument(doc, viewport, 0);
    }
}

void TextDocumentOpen(benchmark::State& state, const std::string& name) {
    OpenTextDocument(state, BookHtml(name));
}

// Re-layout alternately at 600 and 800.
void RelayoutViewer(benchmark::State& state, ThtmlQuen& v) {
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        v.resize(narrow ? 600 : 800, 600);
    }
}

void RelayoutTextDocument(benchmark::State& state, const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    doc.setTextWidth(800);
    doc.documentLayout()->documentSize();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        doc.setTextWidth(narrow ? 600 : 800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }
}

void ViewerRelayout(benchmark::State& state) {
    RelayoutViewer(state, *OpenViewer(kLargest));
}
BENCHMARK(ViewerRelayout)->Unit(benchmark::kMillisecond);

void ViewerRelayoutText(benchmark::State& state) {
    RelayoutViewer(state, *OpenViewer(kLargestText));
}
BENCHMARK(ViewerRelayoutText)
    ->Name("ViewerRelayout/" + kLargestText)
    ->Unit(benchmark::kMillisecond);

void TextDocumentRelayout(benchmark::State& state) {
    RelayoutTextDocument(state, BookHtml(kLargest));
}
BENCHMARK(TextDocumentRelayout)->Unit(benchmark::kMillisecond);

void LineScroll(benchmark::State& state, const std::string& name) {
    auto v = OpenViewer(name);
    v->SetVerticalPos(v->DocHeight() / 2);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        QTest::keyClick(v.get(), down ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
}
void ViewerLineScroll(benchmark::State& state) {
    LineScroll(state, kLargest);
}
BENCHMARK(ViewerLineScroll)->Unit(benchmark::kMicrosecond);

// A plain-text book paints a block a line.
void ViewerLineScrollText(benchmark::State& state) {
    LineScroll(state, kLargestText);
}
BENCHMARK(ViewerLineScrollText)
    ->Name("ViewerLineScroll/" + kLargestText)
    ->Unit(benchmark::kMicrosecond);

// What the reader adds to each scroll step: the reading place for the progress it shows.
void ViewerReadingPlace(benchmark::State& state) {
    auto v = OpenViewer(kLargest);
    v->SetVerticalPos(v->DocHeight() / 2);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        v->SetVerticalPos(v->VerticalPos() + (down ? 16 : -16));
        benchmark::DoNotOptimize(v->ReadingPlace());
    }
}
BENCHMARK(ViewerReadingPlace)->Unit(benchmark::kMicrosecond);

void FullRepaint(benchmark::State& state, const std::string& name) {
    auto v = OpenViewer(name);
    v->SetVerticalPos(v->DocHeight() / 2);
    for (auto _ : state)
        TViewerProbe::Panel(*v)->repaint();
}

void ViewerFullRepaint(benchmark::State& state) {
    FullRepaint(state, kLargest);
}
BENCHMARK(ViewerFullRepaint)->Unit(benchmark::kMicrosecond);

void ViewerFullRepaintText(benchmark::State& state) {
    FullRepaint(state, kLargestText);
}
BENCHMARK(ViewerFullRepaintText)
    ->Name("ViewerFullRepaint/" + kLargestText)
    ->Unit(benchmark::kMicrosecond);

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

void FindNearTheEnd(benchmark::State& state, const std::string& name) {
    auto v = OpenViewer(name);
    for (auto _ : state) {
        TViewerProbe::Document(*v).SelFrom = TViewerProbe::Document(*v).SelTo = 0;
        v->SetVerticalPos(0);
        // Find starts at the caret, which a click at the top puts at 0.
        QTest::mouseClick(TViewerProbe::Panel(*v), Qt::LeftButton, {}, QPoint(12, 8));
        benchmark::DoNotOptimize(v->FindNext(kNearTheEnd, false));
    }
}
void ViewerFindNearTheEnd(benchmark::State& state) {
    FindNearTheEnd(state, kLargest);
}
BENCHMARK(ViewerFindNearTheEnd)->Unit(benchmark::kMillisecond);

void ViewerFindNearTheEndText(benchmark::State& state) {
    FindNearTheEnd(state, kLargestText);
}
BENCHMARK(ViewerFindNearTheEndText)
    ->Name("ViewerFindNearTheEnd/" + kLargestText)
    ->Unit(benchmark::kMillisecond);

// Backwards from the end: to a phrase at the book's start (the far case) and to the nearest
// "the" (the near case).
void ViewerFindPrevious(benchmark::State& state, std::u32string what) {
    auto v = OpenViewer(kLargest);
    for (auto _ : state) {
        TViewerProbe::Document(*v).SelFrom = TViewerProbe::Document(*v).SelTo = 0;
        v->SetCaretIndex(v->IndexCount());
        benchmark::DoNotOptimize(v->FindPrevious(what, false));
    }
}
BENCHMARK_CAPTURE(ViewerFindPrevious, far, std::u32string(U"Well, Prince, so Genoa and Lucca"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewerFindPrevious, near, std::u32string(U"the"))->Unit(benchmark::kMillisecond);

void TextDocumentFindNearTheEnd(benchmark::State& state) {
    QTextDocument doc;
    doc.setHtml(BookHtml(kLargest));
    const QString word = QString::fromUcs4(kNearTheEnd.data(), qsizetype(kNearTheEnd.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.find(word));
}
BENCHMARK(TextDocumentFindNearTheEnd)->Unit(benchmark::kMillisecond);

// Tables: generated ones of rows of 8 cells (1000 rows, and 4000 to show that the time grows
// with the cells), and a book of 74 tables.
const std::string kTableBook =
    test::TestData("html/html-gutenberg/chiriqui-30621/30621-h/30621-h.htm");

std::string GeneratedTable(int rows) {
    std::string html = "<table border=1 cellpadding=2>";
    for (int r = 0; r < rows; ++r) {
        html += "<tr>";
        for (int c = 0; c < 8; ++c)
            html += "<td>row " + std::to_string(r) + " cell " + std::to_string(c) +
                    (c % 3 == 0 ? " with a few more words" : "") + "</td>";
        html += "</tr>\n";
    }
    return html + "</table>";
}

// A table input: a generated table of Rows rows, or the book.
struct TTables {
    int Rows = 0;
    std::string Html() const {
        if (Rows > 0)
            return GeneratedTable(Rows);
        const auto bytes = ReadFileBytes(kTableBook);
        return bytes ? *bytes : std::string();
    }
};

std::unique_ptr<ThtmlQuen> OpenTables(const TTables& tables) {
    return ShownViewer([&](ThtmlQuen& v) {
        if (tables.Rows > 0)
            v.LoadHtmlBuffer(tables.Html());
        else
            v.LoadHtmlFile(kTableBook);
    });
}

void ViewerTablesOpen(benchmark::State& state, const TTables& tables) {
    for (auto _ : state) {
        auto v = OpenTables(tables);
        benchmark::DoNotOptimize(v->DocHeight());
    }
}

void TextDocumentTablesOpen(benchmark::State& state, const TTables& tables) {
    OpenTextDocument(state, QString::fromStdString(tables.Html()));
}

void ViewerTablesRelayout(benchmark::State& state, const TTables& tables) {
    RelayoutViewer(state, *OpenTables(tables));
}

void TextDocumentTablesRelayout(benchmark::State& state, const TTables& tables) {
    RelayoutTextDocument(state, QString::fromStdString(tables.Html()));
}

// Pictures: Huckleberry Finn's 184 JPEGs, opened cold (an empty picture cache) with its first
// screen painted, with pictures off, and through QTextDocument loading the same pictures.
const std::string kIllustrated = "huck-finn_76-h/76-h.htm";

void ViewerOpenPictures(benchmark::State& state, bool show) {
    for (auto _ : state) {
        auto v = std::make_unique<ThtmlQuen>();
        v->SetDefFontName("Verdana");
        v->SetDefBackground(clWhite);
        v->SetViewImages(show);
        v->resize(800, 600);
        v->show();
        (void)QTest::qWaitForWindowExposed(v.get());
        v->LoadHtmlFile(BookPath(kIllustrated));
        TViewerProbe::Panel(*v)->repaint();
        benchmark::DoNotOptimize(v->DocHeight());
        v.reset();
        ImageCache.Clear();
    }
}
BENCHMARK_CAPTURE(ViewerOpenPictures, on, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewerOpenPictures, off, false)->Unit(benchmark::kMillisecond);

void TextDocumentOpenPictures(benchmark::State& state) {
    const QString html = BookHtml(kIllustrated);
    const QUrl base = QUrl::fromLocalFile(QString::fromStdString(BookPath(kIllustrated)));
    QImage viewport(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setBaseUrl(base);
        doc.setHtml(html);
        doc.setTextWidth(800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        PaintTextDocument(doc, viewport, 0);
    }
}
BENCHMARK(TextDocumentOpenPictures)->Unit(benchmark::kMillisecond);

// A plain-text book of one 100 MB line (no line break in it): opened with its first screen
// painted, and that screen painted again. Only what shows of the line is drawn.
class TOneHugeLine {
public:
    TOneHugeLine() {
        std::ofstream(Path, std::ios::binary) << std::string(std::size_t(100) << 20, 'y');
    }
    std::unique_ptr<ThtmlQuen> Open() const {
        return ShownViewer([&](ThtmlQuen& v) { v.LoadPlainFile(Path); });
    }

private:
    QTemporaryDir Dir;
    const std::string Path = Dir.filePath("line.txt").toStdString();
};

void ViewerOpenOneHugeLine(benchmark::State& state) {
    const TOneHugeLine book;
    for (auto _ : state) {
        auto v = book.Open();
        benchmark::DoNotOptimize(v->DocHeight());
    }
}
BENCHMARK(ViewerOpenOneHugeLine)->Unit(benchmark::kMillisecond);

void ViewerRepaintOneHugeLine(benchmark::State& state) {
    auto v = TOneHugeLine().Open();
    for (auto _ : state)
        TViewerProbe::Panel(*v)->repaint();
}
BENCHMARK(ViewerRepaintOneHugeLine)->Unit(benchmark::kMicrosecond);

const bool kRegistered = [] {
    for (const auto& [name, tables] : {std::pair<std::string, TTables>{"rows1000", {1000}},
                                       std::pair<std::string, TTables>{"rows4000", {4000}},
                                       std::pair<std::string, TTables>{"chiriqui", {0}}}) {
        benchmark::RegisterBenchmark(("ViewerTablesOpen/" + name).c_str(), ViewerTablesOpen, tables)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("TextDocumentTablesOpen/" + name).c_str(),
                                     TextDocumentTablesOpen, tables)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ViewerTablesRelayout/" + name).c_str(), ViewerTablesRelayout,
                                     tables)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("TextDocumentTablesRelayout/" + name).c_str(),
                                     TextDocumentTablesRelayout, tables)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* book : kBooks) {
        benchmark::RegisterBenchmark((std::string("ViewerOpen/") + book).c_str(), ViewerOpen,
                                     std::string(book), true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("TextDocumentOpen/") + book).c_str(),
                                     TextDocumentOpen, std::string(book))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("ViewerOpen/" + kLargestText).c_str(), ViewerOpen, kLargestText,
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ViewerOpen/" + kLargest + "/without-styles").c_str(), ViewerOpen,
                                 kLargest, false)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace lectorn
