/*
 * Paints on small bitmaps through TCanvas, then counts or samples pixels to check lines, fills,
 * text, clipping and bitmap copies. Each canvas lives in an inner block, so it is destroyed before
 * its bitmap is examined. Rectangles exclude their Right and Bottom edges, and the expected counts
 * follow from that.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

// Pixels of a given colour inside a rectangle of the bitmap.
int CountColor(const TBitmap& bmp, TColor color, TRect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += bmp.Pixel(x, y) == color;
    return n;
}

TEST(Canvas, LinesExcludeTheirEndPoint) {
    TBitmap bmp(20, 20);
    bmp.Fill(clWhite);
    {
        TCanvas c(bmp);
        c.Pen.Color = clBlack;
        c.MoveTo(2, 5);
        c.LineTo(10, 5);
        c.MoveTo(15, 2);
        c.LineTo(15, 12);
    }
    // The horizontal line covers x from 2 to 9, which is 8 pixels, and the vertical one y from 2
    // to 11, which is 10.
    EXPECT_EQ(CountColor(bmp, clBlack, {2, 5, 10, 6}), 8);
    EXPECT_EQ(bmp.Pixel(10, 5), clWhite);
    EXPECT_EQ(CountColor(bmp, clBlack, {15, 2, 16, 12}), 10);
    EXPECT_EQ(bmp.Pixel(15, 12), clWhite);
}

TEST(Canvas, RectangleFillsInsideItsRightAndBottomEdges) {
    TBitmap bmp(20, 20);
    bmp.Fill(clWhite);
    {
        TCanvas c(bmp);
        c.Pen.Color = clBlue;
        c.Brush.Color = clRed;
        c.Rectangle(2, 3, 12, 10);
        c.Brush.Color = clLime;
        c.FillRect({14, 14, 18, 16});
    }
    // The outline is 10 wide and 7 high: two rows of 10, plus two columns of 5 because the corners
    // are already in the rows. That leaves 8 by 5 red pixels inside.
    EXPECT_EQ(CountColor(bmp, clBlue, {0, 0, 20, 20}), 2 * 10 + 2 * 5);
    EXPECT_EQ(CountColor(bmp, clRed, {0, 0, 20, 20}), 8 * 5);
    EXPECT_EQ(bmp.Pixel(12, 5), clWhite);
    // FillRect draws no outline, so all 4 by 2 pixels are lime.
    EXPECT_EQ(CountColor(bmp, clLime, {0, 0, 20, 20}), 8);
}

TEST(Canvas, TextIsPlacedByAlignmentAndClipped) {
    TBitmap bmp(200, 60);
    bmp.Fill(clWhite);
    TSize extent;
    {
        TCanvas c(bmp);
        c.Font.SetColor(clBlack);
        c.SetBkMode(TRANSPARENT);
        extent = c.TextExtent(U"Hello");
        c.TextOut(10, 5, U"Hello");
        // Opaque text fills its cell with the brush colour.
        c.SetBkMode(OPAQUE);
        c.Brush.Color = clYellow;
        c.TextOut(100, 5, U"Hi");
        c.SetBkMode(TRANSPARENT);
        c.TextRect({10, 40, 20, 60}, 10, 40, U"WWWWWW");
    }
    EXPECT_GT(extent.cx, 20);
    // Only the colour of the canvas font was changed, so a default TFont must give the same
    // height.
    EXPECT_EQ(extent.cy, TFont().Metrics().tmHeight);
    // Glyph shapes depend on the font, so the text is checked by lower bounds and by areas that
    // must stay empty, not by exact counts.
    EXPECT_GT(CountColor(bmp, clBlack, {10, 5, 10 + extent.cx, 5 + extent.cy}), 10);
    EXPECT_EQ(CountColor(bmp, clBlack, {0, 0, 10, 40}), 0);
    EXPECT_GT(CountColor(bmp, clYellow, {100, 5, 110, 5 + extent.cy}), 20);
    // Clipped text leaves nothing right of its rectangle.
    EXPECT_GT(CountColor(bmp, clBlack, {10, 40, 20, 60}), 0);
    EXPECT_EQ(CountColor(bmp, clBlack, {20, 40, 200, 60}), 0);
}

TEST(Canvas, ClipRectLimitsPainting) {
    TBitmap bmp(20, 20);
    bmp.Fill(clWhite);
    {
        TCanvas c(bmp);
        c.SetClipRect({5, 5, 10, 10});
        c.Brush.Color = clBlack;
        c.FillRect({0, 0, 20, 20});
    }
    // The fill asks for all 400 pixels, but only the 5 by 5 clip area may change.
    EXPECT_EQ(CountColor(bmp, clBlack, {0, 0, 20, 20}), 25);
}

TEST(Canvas, DrawsBitmapsAndSystemColours) {
    TBitmap src(4, 4);
    src.Fill(clNavy);
    TBitmap bmp(10, 10);
    bmp.Fill(clBtnFace);
    EXPECT_EQ(bmp.Pixel(0, 0), ColorToRGB(clBtnFace));
    {
        TCanvas c(bmp);
        c.Draw(3, 3, src);
        c.StretchDraw({0, 0, 2, 2}, src);
    }
    // The copy at its own size gives 4 by 4 pixels and the shrunk one 2 by 2; they do not overlap,
    // so the counts add up.
    EXPECT_EQ(CountColor(bmp, clNavy, {0, 0, 10, 10}), 16 + 4);
    // The palette-relative flag does not change what is drawn.
    TBitmap flagged(2, 2);
    flagged.Fill(clRed | kPaletteRelative);
    EXPECT_EQ(flagged.Pixel(1, 1), clRed);
}

} // namespace
} // namespace lectorn
