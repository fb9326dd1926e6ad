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

// One line of text, preformatted or not, in a document of its own laid out at the fixture's
// defaults (selected whole when asked).
std::unique_ptr<TSectionList> OneLineDocument(std::u32string_view text, bool preformatted,
                                              bool selected) {
    auto doc = std::make_unique<TSectionList>();
    doc->SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TMyFont font;
    font.SetName(doc->FontName);
    font.SetBaseSize(*doc, 12);
    std::unique_ptr<TSection> line =
        preformatted ? std::make_unique<TPreFormated>(0, font, nullptr, TJustify::Left)
                     : std::make_unique<TSection>(0, font, nullptr, TJustify::Left);
    line->AppendText(text);
    doc->Add(std::move(line));
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    doc->ArrangeBlocks(canvas, 0, 400, 0);
    doc->SelFrom = 0;
    doc->SelTo = selected ? doc->IndexCount : 0;
    return doc;
}

// The document painted width x 24 with its cell's left edge at window x (a horizontal scroll
// when negative), with no narrower clip for preformatted text than the picture.
TBitmap PaintAt(TSectionList& doc, int width, int x) {
    TBitmap out(width, 24);
    out.Fill(doc.Background);
    TCanvas canvas(out);
    doc.Draw(canvas, TPaintArea::Whole({0, 0, width, 24}), 1 << 30, x, 0);
    return out;
}

// A line of ten million characters (a plain-text book's one line, a page of one word) draws
// what shows of it: at its start, and scrolled to its end, the view holds exactly the pixels
// of a short line of the same characters drawn whole, selected or not.
TEST_F(Render, AHugeLineShowsWhereItIsWhatAShortLineOfItsTextShows) {
    // 64 copies of a word are a whole number of pixels wide, so the short line of one block
    // starts at the same fraction of a pixel as that block does in the long line.
    std::u32string block;
    for (int i = 0; i < 64; ++i)
        block += U"Lectorn";
    const int blockWidth = Width(block);
    const std::size_t blocks = 10'000'000 / block.size();
    std::u32string text;
    text.reserve(blocks * block.size());
    for (std::size_t i = 0; i < blocks; ++i)
        text += block;
    constexpr int kView = 400, kMargin = 10;
    struct TCase {
        bool Preformatted;
        bool AtTheEnd;
        bool Selected;
    };
    for (const TCase c : {TCase{false, false, false}, TCase{false, true, true},
                          TCase{true, false, true}, TCase{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "preformatted " << c.Preformatted << ", at the end "
                                        << c.AtTheEnd << ", selected " << c.Selected);
        // The block shown starts at window x `at`: the first at 0; the last so that the
        // line ends 50 pixels before the view does.
        const std::size_t shown = c.AtTheEnd ? blocks - 1 : 0;
        const int at = c.AtTheEnd ? kView - 50 - blockWidth : 0;
        auto longLine = OneLineDocument(text, c.Preformatted, c.Selected);
        const TBitmap view = PaintAt(*longLine, kView, at - int(shown) * blockWidth);
        auto shortLine = OneLineDocument(block, c.Preformatted, c.Selected);
        const TBitmap whole = PaintAt(*shortLine, kMargin + blockWidth + kView, kMargin);
        int differing = 0, ink = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < kView; ++x) {
                const TColor seen = view.Pixel(x, y);
                differing += seen != whole.Pixel(x - at + kMargin, y);
                ink += seen != clWhite;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ink, kView);
    }
}

} // namespace
} // namespace lectorn
