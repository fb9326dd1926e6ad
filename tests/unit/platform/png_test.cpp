#include "platform/qt_png.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <filesystem>

namespace lectorn {
namespace {

void ExpectReadsBack(const QImage& picture) {
    // One file per test and process: ctest runs the tests side by side, and other builds on
    // the machine may run the same test at the same time.
    const auto file = std::filesystem::temp_directory_path() /
                      (std::string("lectorn-png-") + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    ASSERT_TRUE(SavePng(picture, file.string()));
    const QImage back(QString::fromStdString(file.string()));
    std::filesystem::remove(file);
    ASSERT_EQ(back.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(back.pixel(x, y), picture.pixel(x, y) | 0xff000000u) << x << "," << y;
}

TEST(SavePng, ReadsBackPixelForPixelAndDropsAlpha) {
    // Three colours: written with a palette.
    QImage few(37, 11, QImage::Format_ARGB32);
    few.fill(qRgba(10, 20, 30, 40));
    QPainter(&few).fillRect(3, 2, 20, 5, QColor(250, 128, 1));
    few.setPixel(36, 10, qRgb(1, 2, 3));
    ExpectReadsBack(few);
    // Exactly 256 colours still fit a palette; 257 and more are written as RGB.
    for (int colours : {256, 257, 300 * 20}) {
        QImage many(300, 20, QImage::Format_RGB32);
        for (int i = 0; i < 300 * 20; ++i)
            many.setPixel(i % 300, i / 300, qRgb((i % colours) & 0xff, (i % colours) >> 8, 7));
        ExpectReadsBack(many);
    }
}

TEST(SavePng, ALargePictureOfManyColoursReadsBack) {
    // Megabytes of RGB rows, of sizes that divide unevenly.
    for (const QSize size : {QSize(800, 601), QSize(1921, 1203)}) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 3) & 0xff, (x / 64 + y) & 0xff));
        ExpectReadsBack(picture);
    }
}

TEST(SavePng, FailsOnAnUnwritablePathOrAnEmptyPicture) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_FALSE(SavePng(picture, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(SavePng(QImage(), (std::filesystem::temp_directory_path() / "e.png").string()));
}

} // namespace
} // namespace lectorn
