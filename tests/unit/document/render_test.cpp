// What a reader sees: paragraphs, selections, list markers and rules painted headless, checked
// on their pixels and against reviewed pictures (UPDATE_GOLDENS=1 rewrites them).
#include "doc_helpers.h"
#include "golden_picture.h"


namespace lectorn {
namespace {

using test::DocFixture;
using test::ExpectLooksLike;

int Count(const TBitmap& bmp, TColor color, TRect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += bmp.Pixel(x, y) == color;
    return n;
}

class Render : public DocFixture {};

TEST_F(Render, ASelectionInsideOneRunSplitsItIntoThreePieces) {
    AddText(U"before selected after");
    Layout(300);
    Doc.SelFrom = 7;
    Doc.SelTo = 15;
    const TBitmap bmp = Paint(300, 24);
    const int x1 = Width(U"before "), x2 = Width(U"before selected");
    // The selected piece is opaque in the text colour; the pieces around it are not.
    EXPECT_GT(Count(bmp, clBlack, {x1 + 1, 0, x2 - 1, 17}), (x2 - x1 - 2) * 17 / 2);
    EXPECT_LT(Count(bmp, clBlack, {0, 0, x1 - 1, 17}), (x1 - 1) * 17 / 3);
    EXPECT_LT(Count(bmp, clBlack, {x2 + 1, 0, 300, 17}), (300 - x2) * 17 / 3);
    ExpectLooksLike(bmp, "selection");
}

TEST_F(Render, ListMarkersOnLightAndDarkPages) {
    auto addItem = [&](int level) {
        auto item = std::make_unique<TUListItem>(level, nullptr, BaseFont());
        item->AppendText(U"item");
        TUListItem* raw = item.get();
        Doc.Add(std::move(item));
        return raw;
    };
    addItem(1);
    auto numbered = std::make_unique<TOListItem>(1, nullptr, BaseFont(), U'I', 25);
    numbered->AppendText(U"twenty-five");
    Doc.Add(std::move(numbered));
    Layout(200);
    const TBitmap light = Paint(200, 40);
    // Level 1 on a white page: a navy filled bullet 5 to 10 pixels left of the text.
    EXPECT_GT(Count(light, clNavy, {25, 0, 30, 18}), 8);
    ExpectLooksLike(light, "list-light");

    Doc.SetPageColor(RGB(0, 0, 64));
    Doc.FontColor = clWhite;
    const TBitmap dark = Paint(200, 40);
    // A hollow circle in the text colour: white rim, background inside.
    EXPECT_EQ(Count(dark, clNavy, {25, 0, 30, 18}), 0);
    EXPECT_GT(Count(dark, clWhite, {25, 0, 30, 18}), 4);
    ExpectLooksLike(dark, "list-dark");
}

TEST_F(Render, RulesAreEngravedOrSolid) {
    AddBlock<THorzLine>(nullptr);
    TAttributeList red;
    red.Add(std::make_unique<TAttribute>(symCOLOR, 0, U"red"));
    red.Add(std::make_unique<TAttribute>(symWIDTH, 50, U"50%"));
    red.Add(std::make_unique<TAttribute>(symSIZE, 4, U"4"));
    AddBlock<THorzLine>(&red);
    Layout(200);
    const TBitmap bmp = Paint(200, 50);
    // The plain rule: 10 pixels in from each side, silver lower edge on a white page.
    EXPECT_EQ(bmp.Pixel(9, 10), clWhite);
    EXPECT_EQ(bmp.Pixel(10, 9), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bmp.Pixel(100, 11), clSilver);
    // The red rule: half the width, centred, four pixels thick.
    EXPECT_EQ(Count(bmp, clRed, {0, 20, 200, 44}), 100 * 4);
    EXPECT_EQ(bmp.Pixel(50, 30), clRed);
    EXPECT_EQ(bmp.Pixel(49, 30), clWhite);
    ExpectLooksLike(bmp, "rules");
}

TEST_F(Render, OnlyTheVisibleBandIsPaintedAtTheScrollOffset) {
    for (int i = 0; i < 50; ++i)
        AddText(U"line " + std::u32string(1, char32_t(U'A' + i % 26)));
    Layout(200);
    const TBitmap bmp = Paint(200, 36, 18 * 10);
    // Two lines of text in view, from the eleventh on.
    EXPECT_GT(Count(bmp, clBlack, {0, 0, 200, 18}), 10);
    EXPECT_GT(Count(bmp, clBlack, {0, 18, 200, 36}), 10);
    Doc.SelFrom = 0;
    Doc.SelTo = Doc.IndexCount;
    EXPECT_EQ(Doc.SelectionText().substr(0, 14), U"line A\nline B\n");
}

} // namespace
} // namespace lectorn
