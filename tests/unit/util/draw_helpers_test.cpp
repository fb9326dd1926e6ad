#include "util/draw_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

// Rows of the bitmap that hold any black pixel, as [first, last] bands.
std::vector<std::pair<int, int>> InkBands(const TBitmap& bmp) {
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < bmp.Height(); ++y) {
        bool ink = false;
        for (int x = 0; x < bmp.Width() && !ink; ++x)
            ink = bmp.Pixel(x, y) != clWhite;
        if (ink && !inBand)
            bands.push_back({y, y});
        if (ink)
            bands.back().second = y;
        inBand = ink;
    }
    return bands;
}

int InkRightEdge(const TBitmap& bmp) {
    int right = -1;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.Pixel(x, y) != clWhite)
                right = std::max(right, x);
    return right;
}

TBitmap Wrapped(int x2, int y2, std::u32string_view text) {
    TBitmap bmp(300, 200);
    bmp.Fill(clWhite);
    TCanvas c(bmp);
    c.SetBkMode(TRANSPARENT);
    WrapTextInRect(c, 0, 0, x2, y2, text);
    return bmp;
}

TEST(WrapTextInRect, WrapsAtWordsAndStopsAtTheBottom) {
    const int lineHeight = TFont().Metrics().tmHeight;
    // Four words, two per line at this width.
    const int w = TFont().TextWidth(U"Mmmm Mmmm ") + 2;
    EXPECT_EQ(InkBands(Wrapped(w, 200, U"Mmmm Mmmm Mmmm Mmmm")).size(), 2u);
    // Only one line fits.
    EXPECT_EQ(InkBands(Wrapped(w, lineHeight + 1, U"Mmmm Mmmm Mmmm Mmmm")).size(), 1u);
    // Lower than one line: nothing.
    EXPECT_TRUE(InkBands(Wrapped(w, lineHeight - 1, U"Mmmm")).empty());
    // A word wider than the rectangle stands alone and is clipped at its right edge.
    const TBitmap wide = Wrapped(30, 200, U"Extraordinarily ok");
    EXPECT_EQ(InkBands(wide).size(), 2u);
    EXPECT_LT(InkRightEdge(wide), 30);
}

TEST(Draw3DRect, LightsRaisedFramesOnTopAndLeft) {
    TBitmap bmp(20, 20);
    bmp.Fill(clWhite);
    {
        TCanvas c(bmp);
        Draw3DRect(c, clWhite, 2, 2, 10, 10, true);
        Draw3DRect(c, clBlack, 12, 2, 18, 10, false);
    }
    // White page: the light colour is silver.
    EXPECT_EQ(bmp.Pixel(2, 5), clSilver);
    EXPECT_EQ(bmp.Pixel(5, 2), clSilver);
    EXPECT_EQ(bmp.Pixel(10, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bmp.Pixel(5, 10), ColorToRGB(clBtnShadow));
    // Sunken on a dark page: dark on top, button highlight at the bottom.
    EXPECT_EQ(bmp.Pixel(12, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bmp.Pixel(15, 10), ColorToRGB(clBtnHighlight));
}

TEST(TextExtentX, MeasuresAPrefix) {
    TFont f;
    EXPECT_EQ(TextExtentX(f, U"Hello world", 5), f.TextWidth(U"Hello"));
    EXPECT_EQ(TextExtentX(f, U"Hello", 0), 0);
    EXPECT_EQ(TextExtentX(f, U"Hi", 10), f.TextWidth(U"Hi"));
}

} // namespace
} // namespace lectorn
