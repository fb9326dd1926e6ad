// The picture viewer from a real main window: a click on a picture that is no link, or View
// image, shows it over the book window, centred and fitted; it zooms, pans and closes with
// Escape, and an animated GIF plays. A picture book keeps its own image window.
#include "app/image_form.h"
#include "app/picture_viewer.h"
#include "book_window.h"
#include "images/bitmap_cache.h"
#include "images/gif_image.h"
#include "platform/clock.h"
#include "unit/images/gif_writer.h"
#include "unit/images/image_fixtures.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace lectorn {
namespace {

std::uint32_t NowMs = 0;
std::uint32_t TestClock() {
    return NowMs;
}

class PictureViewer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ImageCache.Clear();
        // Larger than any screen the viewer may take: it must be fitted. Red left, blue right.
        Write("big.bmp",
              test::BmpBytes(3000, 2000, [](int x, int) { return x < 1500 ? clRed : clBlue; }));
        Write("small.bmp", test::BmpBytes(40, 30, [](int, int) { return clGreen; }));
    }
    void TearDown() override {
        W.reset();
        ImageCache.Clear();
        TGIFImage::Clock = &TimeGetTime;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        return test::WriteFile(Dir, name, bytes);
    }
    // The book, shown; its pictures at the top of the page.
    void Open(const std::string& html) {
        W = test::Window(Dir, Write("book.htm", html));
        W->FormShow();
        TViewerProbe::Panel(*W->Viewer)->repaint();
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(TViewerProbe::Panel(*W->Viewer), button, {}, at);
    }
    bool Shown() const { return W->PictureViewer && W->PictureViewer->isVisible(); }

    QTemporaryDir Dir;
    std::unique_ptr<TForm1> W;
};

TEST_F(PictureViewer, AClickShowsThePictureCentredAndFittedAndItZoomsPansAndCloses) {
    Open("<body><img src=big.bmp width=100 height=60>");
    // The book window in the middle of the screen, so that the viewer can be centred on it.
    const QRect area = W->screen()->availableGeometry();
    W->resize(area.width() / 2, area.height() / 2);
    W->move(area.center() - W->rect().center());
    Click({50, 30});
    ASSERT_TRUE(Shown());
    TPictureViewer& v = *W->PictureViewer;
    EXPECT_LE(v.width(), area.width() * 0.9 + 1);
    EXPECT_LE(v.height(), area.height() * 0.9 + 1);
    EXPECT_GT(v.width(), 100) << "not the size the page shows it at";
    EXPECT_LE((v.frameGeometry().center() - W->frameGeometry().center()).manhattanLength(), 4)
        << v.frameGeometry().x() << "," << v.frameGeometry().y() << " " << v.width() << "x"
        << v.height() << " in " << W->frameGeometry().x() << "," << W->frameGeometry().y() << " "
        << W->frameGeometry().width() << "x" << W->frameGeometry().height();
    // Fitted: all of it in the window, touching two of its sides.
    EXPECT_TRUE(v.Fitted());
    const QRectF fitted = v.PictureRect();
    EXPECT_TRUE(QRectF(v.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(fitted)) << v.Scale();
    EXPECT_TRUE(std::abs(fitted.width() - v.width()) < 1 ||
                std::abs(fitted.height() - v.height()) < 1);
    EXPECT_EQ(v.Shown().Width(), 3000) << "the picture itself, not the page's copy";

    const double fit = v.Scale();
    QTest::keyClick(&v, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(v.Scale(), fit * 1.25, 1e-9);
    QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(v.Scale(), fit / 1.25, 1e-9);
    // The wheel zooms about the pointer: the point of the picture under it stays there.
    QTest::keyClick(&v, Qt::Key_1);
    EXPECT_EQ(v.Scale(), 1);
    const QPointF at(v.width() / 4.0, v.height() / 4.0);
    const QPointF under = (at - v.PictureRect().topLeft()) / v.Scale();
    QWheelEvent wheel(at, v.mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&v, &wheel);
    EXPECT_NEAR(v.Scale(), 1.25, 1e-9);
    EXPECT_NEAR(((at - v.PictureRect().topLeft()) / v.Scale() - under).manhattanLength(), 0, 1e-6);

    // A drag moves the picture with the pointer, and never past its edge.
    QTest::keyClick(&v, Qt::Key_1);
    const QPointF before = v.PictureRect().topLeft();
    QTest::mousePress(&v, Qt::LeftButton, {}, {200, 200});
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 170), v.mapToGlobal(QPointF(150, 170)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &move);
    QTest::mouseRelease(&v, Qt::LeftButton, {}, {150, 170});
    EXPECT_EQ(v.PictureRect().topLeft() - before, QPointF(-50, -30));
    QTest::mousePress(&v, Qt::LeftButton, {}, {10, 10});
    QMouseEvent far(QEvent::MouseMove, QPointF(5000, 5000), v.mapToGlobal(QPointF(5000, 5000)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &far);
    QTest::mouseRelease(&v, Qt::LeftButton, {}, {5000, 5000});
    EXPECT_EQ(v.PictureRect().topLeft(), QPointF(0, 0));

    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
}

// A small picture is shown at its size in a window of some size, not in one of its own size.
TEST_F(PictureViewer, ViewImageShowsASmallPictureAtItsSizeInAUsableWindow) {
    Open("<body><img src=small.bmp>");
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(W->Viewimage->isEnabled());
        W->Viewimage->trigger();
        W->PopupMenu->close();
    });
    Click({15, 10}, Qt::RightButton);
    ASSERT_TRUE(Shown());
    const TPictureViewer& v = *W->PictureViewer;
    EXPECT_GE(v.width(), 320);
    EXPECT_GE(v.height(), 240);
    EXPECT_EQ(v.Scale(), 1);
    EXPECT_EQ(v.PictureRect().center(), QRectF(v.rect()).center());
    EXPECT_EQ(v.Shown().Pixel(5, 5), clGreen);
    EXPECT_TRUE(W->ImageForms.empty());
}

// A picture that is a link follows it; a drag over a picture selects, it opens nothing.
TEST_F(PictureViewer, APictureThatIsALinkIsFollowed) {
    Write("next.htm", "<title>Next</title>next");
    Open("<body><a href=next.htm><img src=small.bmp></a>");
    Click({15, 10});
    QApplication::processEvents();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(W->Viewer->Title(), "Next");
}

// A picture book is its picture: View image there is the image window of old.
TEST_F(PictureViewer, APictureBookKeepsItsImageWindow) {
    W = test::Window(Dir);
    W->OpenBook(Dir.filePath("small.bmp").toStdString(), 2);
    TViewerProbe::Panel(*W->Viewer)->repaint();
    const QPoint at(15, 10);
    Click(at);
    EXPECT_FALSE(Shown());
    QTimer::singleShot(0, [&] {
        W->Viewimage->trigger();
        W->PopupMenu->close();
    });
    Click(at, Qt::RightButton);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(W->ImageForms.size(), 1u);
}

TEST_F(PictureViewer, AnAnimatedGifPlays) {
    NowMs = 1000;
    TGIFImage::Clock = &TestClock;
    // Red, green and blue frames, 100 ms each, looping forever.
    test::TGifWriter gif(20, 10, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}});
    gif.Loops(0);
    for (int colour = 0; colour < 3; ++colour)
        gif.Control(1, 10).Image(0, 0, 20, 10, std::vector<int>(200, colour));
    Write("anim.gif", gif.Finish());
    Open("<body><img src=anim.gif>");
    Click({10, 8});
    ASSERT_TRUE(Shown());
    const TPictureViewer& v = *W->PictureViewer;
    EXPECT_EQ(v.Shown().Pixel(3, 3), clRed);
    for (TColor next : {clLime, clBlue, clRed}) {
        NowMs += 100;
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.Shown().Pixel(3, 3) == next; }, 2000))
            << std::hex << next;
    }
}

} // namespace
} // namespace lectorn
