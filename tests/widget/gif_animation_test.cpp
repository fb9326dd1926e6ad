// Animated GIFs in the real viewer: the document's timer steps what the last paint drew, with
// a controlled clock; each frame is painted, only the image's rectangle is repainted, and an
// animation scrolled out of view stands still. The program's --render shows the first frame.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include "images/bitmap_cache.h"
#include "images/gif_image.h"
#include "images/picture.h"
#include "platform/clock.h"
#include "unit/images/gif_writer.h"
#include "unit/images/image_fixtures.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace lectorn {
namespace {

using test::TGifWriter;

std::uint32_t NowMs = 0;
std::uint32_t TestClock() {
    return NowMs;
}

// Records the rectangles the panel is asked to paint.
class TPaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    std::vector<QRect> Rects;
};

class GifAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        NowMs = 1000;
        TGIFImage::Clock = &TestClock;
        ImageCache.Clear();
        // Red, green and blue frames of 20 x 10, 100 ms each, looping forever.
        TGifWriter w(20, 10, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
        w.Loops(0);
        for (int colour = 0; colour < 3; ++colour)
            w.Control(1, 10).Image(0, 0, 20, 10, std::vector<int>(200, colour));
        Gif = Write("anim.gif", w.Finish());
        V = std::make_unique<ThtmlQuen>();
        V->SetDefBackground(clWhite);
        V->resize(300, 200);
        V->show();
    }
    void TearDown() override {
        V.reset();
        ImageCache.Clear();
        TGIFImage::Clock = &TimeGetTime;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = Dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TGIFImage& Animation() {
        EXPECT_EQ(ImageCache.Count(), 1);
        return *ImageCache.Item(0).Picture->Animated;
    }
    // One tick of the document's timer, 100 ms after the last.
    void Tick() {
        NowMs += 100;
        TViewerProbe::Document(*V).Timer.OnTimer();
    }
    QRgb PaintedAt(QPoint p) { return TViewerProbe::Panel(*V)->grab().toImage().pixel(p); }

    QTemporaryDir Dir;
    std::string Gif;
    std::unique_ptr<ThtmlQuen> V;
};

TEST_F(GifAnimation, EachFrameIsPaintedAndOnlyTheImageIsRepainted) {
    V->LoadHtmlFile(Write("page.htm", "<p>Before<p><img src=anim.gif> after"));
    QApplication::processEvents();
    TGIFImage& gif = Animation();
    const TRect placed = gif.PlacedRect();
    ASSERT_EQ(placed.Width(), 20);
    const QPoint inside(placed.Left + 10, placed.Top + 5);
    EXPECT_EQ(PaintedAt(inside), qRgb(255, 0, 0));

    TPaintRecorder recorder;
    TViewerProbe::Panel(*V)->installEventFilter(&recorder);
    Tick(); // the first tick of the shared picture only starts it
    QApplication::processEvents();
    EXPECT_TRUE(recorder.Rects.empty());
    const QRgb expected[] = {qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)};
    for (const QRgb colour : expected) {
        recorder.Rects.clear();
        Tick();
        QApplication::processEvents();
        ASSERT_EQ(recorder.Rects.size(), 1u);
        EXPECT_EQ(recorder.Rects[0], QRect(placed.Left, placed.Top, 20, 10));
        EXPECT_EQ(PaintedAt(inside), colour);
    }
    TViewerProbe::Panel(*V)->removeEventFilter(&recorder);
}

TEST_F(GifAnimation, AnAnimationScrolledOutOfViewStandsStill) {
    std::string html = "<img src=anim.gif>";
    for (int i = 0; i < 80; ++i)
        html += "<p>paragraph " + std::to_string(i);
    V->LoadHtmlFile(Write("long.htm", html));
    QApplication::processEvents();
    TGIFImage& gif = Animation();
    V->ScrollTo(1500);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(gif.FrameIndex(), 1);
    V->ScrollTo(0);
    QApplication::processEvents();
    Tick();
    Tick();
    EXPECT_EQ(gif.FrameIndex(), 2);
}

// A transparent animation shows the page behind it, also where a frame is cleared: the page's
// colour, a table cell's own colour and the page's tiled picture alike.
TEST_F(GifAnimation, TransparentFramesShowWhatIsBehindThem) {
    TGifWriter w(20, 10, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
    std::vector<int> left(200), right(200);
    for (int i = 0; i < 200; ++i) {
        left[std::size_t(i)] = i % 20 < 10 ? 0 : 3;
        right[std::size_t(i)] = i % 20 < 10 ? 3 : 2;
    }
    w.Loops(0)
        .Control(2, 10, 3)
        .Image(0, 0, 20, 10, left)
        .Control(1, 10, 3)
        .Image(0, 0, 20, 10, right);
    Write("clear.gif", w.Finish());
    Write("tile.bmp", test::BmpBytes(4, 4, [](int, int) { return RGB(255, 255, 0); }));
    const struct {
        const char* Page;
        QRgb Behind;
    } cases[] = {
        {"<body bgcolor=#ff00ff><img src=clear.gif>", qRgb(255, 0, 255)},
        {"<table><tr><td bgcolor=#00ffff><img src=clear.gif></td></tr></table>", qRgb(0, 255, 255)},
        {"<body background=tile.bmp><img src=clear.gif>", qRgb(255, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        ImageCache.Clear();
        V->LoadHtmlFile(Write("page.htm", c.Page));
        QApplication::processEvents();
        ASSERT_EQ(ImageCache.Count(), c.Behind == qRgb(255, 255, 0) ? 2 : 1);
        const std::string path = Dir.filePath("clear.gif").toStdString();
        const int index =
            ImageCache.IndexOf(TStringBitmapList::KeyOf(std::u32string(path.begin(), path.end())));
        ASSERT_GE(index, 0);
        TGIFImage& gif = *ImageCache.Item(index).Picture->Animated;
        const TRect r = gif.PlacedRect();
        const QPoint leftPart(r.Left + 5, r.Top + 5), rightPart(r.Left + 15, r.Top + 5);
        EXPECT_EQ(PaintedAt(leftPart), qRgb(255, 0, 0));
        EXPECT_EQ(PaintedAt(rightPart), c.Behind);
        Tick();
        Tick();
        QApplication::processEvents();
        EXPECT_EQ(gif.FrameIndex(), 2);
        EXPECT_EQ(PaintedAt(leftPart), c.Behind); // the first frame's area was cleared
        EXPECT_EQ(PaintedAt(rightPart), qRgb(0, 0, 255));
    }
}

// The program's own rendering shows the first frame, in the GIF's colours on a true-colour
// screen and in the display palette's nearest on a 256-colour one.
TEST_F(GifAnimation, RenderPaintsTheFirstFrame) {
    TGifWriter w(20, 10, {{250, 10, 10}, {0, 255, 0}});
    w.Loops(0).Control(1, 10).Image(0, 0, 20, 10, std::vector<int>(200, 0));
    w.Control(1, 10).Image(0, 0, 20, 10, std::vector<int>(200, 1));
    Write("near-red.gif", w.Finish());
    const std::string page = Write("render.htm", "<img src=near-red.gif>");
    for (const char* depth : {"24", "8"}) {
        SCOPED_TRACE(depth);
        const QString out = Dir.filePath(QString("render-%1.png").arg(depth));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LECTORN_SCREEN_DEPTH", depth);
        program.setProcessEnvironment(env);
        program.start(LECTORN_PROGRAM, {"--render", out, "--width", "200", "--height", "100",
                                        QString::fromStdString(page)});
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
        const QRgb first = std::string(depth) == "8" ? qRgb(255, 0, 0) : qRgb(250, 10, 10);
        int frame1 = 0, frame2 = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x) {
                frame1 += written.pixel(x, y) == first;
                frame2 += written.pixel(x, y) == qRgb(0, 255, 0);
            }
        EXPECT_EQ(frame1, 200);
        EXPECT_EQ(frame2, 0);
    }
}

} // namespace
} // namespace lectorn
