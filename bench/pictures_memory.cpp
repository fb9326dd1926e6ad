// Peak memory of showing an illustrated book: its first screen, then a scroll through the
// whole book a screen at a time, with our viewer or with QTextDocument loading the same
// pictures. One mode per process, so that each peak is its own.
// Usage: pictures_memory lectorn|lectorn-off|qtextdocument BOOK
// Prints the peak KB after the first screen and after the scroll; the time to the first
// screen goes to standard error.
#include "util/process_objects.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const std::string mode = argv[1], book = argv[2];
    QElapsedTimer timer;
    long first = 0;
    if (mode == "qtextdocument") {
        QFile file(QString::fromStdString(book));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        timer.start();
        QTextDocument doc;
        doc.setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(book)));
        doc.setHtml(QString::fromUtf8(file.readAll()));
        doc.setTextWidth(800);
        const qreal height = doc.documentLayout()->documentSize().height();
        QImage viewport(800, 600, QImage::Format_RGB32);
        for (int top = 0; top < height; top += 600) {
            viewport.fill(Qt::white);
            QPainter p(&viewport);
            p.translate(0, -top);
            doc.drawContents(&p, QRectF(0, top, 800, 600));
            if (top == 0) {
                first = PeakKb();
                std::fprintf(stderr, "open %.0f ms\n", double(timer.nsecsElapsed()) / 1e6);
            }
        }
    } else {
        using namespace lectorn;
        TProcessObjectsScope objects;
        timer.start();
        ThtmlQuen v;
        v.SetDefFontName("Verdana");
        v.SetDefBackground(clWhite);
        v.SetViewImages(mode != "lectorn-off");
        v.resize(800, 600);
        v.LoadHtmlFile(book);
        QImage viewport(TViewerProbe::Panel(v)->size(), QImage::Format_RGB32);
        for (int top = 0;; top += v.PanelHeight()) {
            v.SetVerticalPos(top);
            TViewerProbe::Panel(v)->render(&viewport);
            if (top == 0) {
                first = PeakKb();
                std::fprintf(stderr, "open %.0f ms\n", double(timer.nsecsElapsed()) / 1e6);
            }
            if (v.VerticalPos() < top)
                break; // the last screen
        }
    }
    std::printf("%ld %ld\n", first, PeakKb());
    return 0;
}
