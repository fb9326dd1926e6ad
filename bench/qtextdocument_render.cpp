// Renders the first 800 x 600 viewport of an HTML file with QTextDocument, the way
// lectorn --render does with our engine, for comparing whole-process time and memory.
// Prints the milliseconds of its parse, layout and first paint to standard output.
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QFile file(argv[2]);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString html = QString::fromUtf8(file.readAll());
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    doc.setHtml(html);
    doc.setTextWidth(800);
    doc.documentLayout()->documentSize();
    QImage viewport(800, 600, QImage::Format_RGB32);
    viewport.fill(Qt::white);
    QPainter p(&viewport);
    doc.drawContents(&p, QRectF(0, 0, 800, 600));
    p.end();
    std::printf("%.1f\n", double(timer.nsecsElapsed()) / 1e6);
    return viewport.save(argv[1]) ? 0 : 1;
}
