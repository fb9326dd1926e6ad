// The yardstick for the program's start: the least a Qt Widgets program does to show a line
// of text, one label painted into a picture written as PNG by Qt's writer, the job of
// `lectorn --render` on a one-line page. At the label's own size the picture costs next to
// nothing and the start is all there is; at a page's size (WIDTH HEIGHT) the picture is as
// big as the program's. bench/startup.sh runs both and compares them.
#include <QApplication>
#include <QImage>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: minimal_qt_label OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLabel label("One line of text.");
    if (argc == 4)
        label.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    else
        label.adjustSize();
    QImage shot(label.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    label.render(&shot);
    const bool saved = shot.save(QString::fromLocal8Bit(argv[1]), "PNG");
    // As the program does after its picture: leave without tearing down.
    std::fflush(stdout);
    std::_Exit(saved ? 0 : 1);
}
