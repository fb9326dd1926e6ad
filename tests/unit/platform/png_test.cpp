#include "platform/qt_png.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>

namespace lectorn {
namespace {

TEST(SavePng, ReadsBackPixelForPixelAndDropsAlpha) {
    QImage picture(37, 11, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 40));
    QPainter(&picture).fillRect(3, 2, 20, 5, QColor(250, 128, 1));
    picture.setPixel(36, 10, qRgb(1, 2, 3));
    const auto file = std::filesystem::temp_directory_path() / "lectorn-png-test.png";
    ASSERT_TRUE(SavePng(picture, file.string()));
    const QImage back(QString::fromStdString(file.string()));
    std::filesystem::remove(file);
    ASSERT_EQ(back.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(back.pixel(x, y), picture.pixel(x, y) | 0xff000000u) << x << "," << y;
}

TEST(SavePng, FailsOnAnUnwritablePathOrAnEmptyPicture) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_FALSE(SavePng(picture, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(SavePng(QImage(), (std::filesystem::temp_directory_path() / "e.png").string()));
}

} // namespace
} // namespace lectorn
