/*
 * Asks a laid-out document where points, indices, links, blocks and matches are, and what a
 * selection copies. Lookups by point use the positions of the last paint, so those tests call
 * Layout and then Paint, while the others need only Layout. Indices run on through the whole
 * document: one per character and one per image, with none for a TParagraphSpace.
 */
#include "doc_helpers.h"

namespace lectorn {
namespace {

using test::DocFixture;
using test::TBoxImage;

class Queries : public DocFixture {
protected:
    // Gives -1 when nothing is hit, and then leaves over and caretX as they were.
    int IndexAt(int x, int y, bool* over = nullptr, int* caretX = nullptr) {
        const std::optional<TCaretHit> hit = Doc.IndexAtPoint(Canvas, x, y);
        if (!hit)
            return -1;
        EXPECT_EQ(hit->Cell, &Doc);
        if (over)
            *over = hit->OverText;
        if (caretX)
            *caretX = hit->CaretX;
        return hit->Index;
    }
};

TEST_F(Queries, CaretMovesPastACharacterAfterHalfItsWidth) {
    AddText(U"Wide");
    Layout();
    Paint(600, 100);
    const int w = Width(U"W");
    bool over = false;
    int caretX = -1;
    EXPECT_EQ(IndexAt(w / 2, 5, &over, &caretX), 0);
    EXPECT_TRUE(over);
    EXPECT_EQ(caretX, 0);
    EXPECT_EQ(IndexAt(w / 2 + 1, 5, &over, &caretX), 1);
    EXPECT_EQ(caretX, w);
    // Past the line's end: the last index, not over text.
    EXPECT_EQ(IndexAt(500, 5, &over), 4);
    EXPECT_FALSE(over);
}

TEST_F(Queries, PointsLeftOfALineOrBelowTheDocument) {
    AddText(U"centred", TJustify::Centre);
    AddText(U"second");
    Layout(400);
    Paint(400, 100);
    bool over = true;
    int caretX = -1;
    // Left of a centred line: its start, the caret at the line's left end.
    EXPECT_EQ(IndexAt(3, 5, &over, &caretX), 0);
    EXPECT_FALSE(over);
    EXPECT_EQ(caretX, static_cast<TSection*>(Doc[0])->LineList[0].DrawX);
    // The second paragraph covers Y 18 to 35 and starts at index 7, after the seven characters of
    // "centred".
    EXPECT_EQ(IndexAt(3, 25, &over), 7);
    EXPECT_EQ(IndexAt(3, 36), -1); // below the last block
    EXPECT_FALSE(Doc.LinkAtPoint(Canvas, 3, 500));
    TSectionList empty;
    // With no blocks at all the lookup gives no result, even at the origin.
    EXPECT_FALSE(empty.IndexAtPoint(Canvas, 0, 0));
    EXPECT_EQ(empty.ArrangeBlocks(Canvas, 0, 300, 0).Height, 0);
}

TEST_F(Queries, LinksAreFoundUnderThePoint) {
    TSection* s = AddText(U"go ");
    TUrlTarget link;
    link.Url = U"next.htm";
    link.Target = U"_top";
    s->SetLinkState(symHREF, Doc, link, BaseFont(), fsUnderline, 0);
    s->AppendText(U"there");
    // Ends the link, so the text appended next is outside it. The last check below relies on this.
    s->SetLinkState(symEndA, Doc, link, BaseFont(), 0, 0);
    s->AppendText(U" now");
    Layout();
    Paint(600, 40);
    const std::optional<TLinkHit> hit = Doc.LinkAtPoint(Canvas, Width(U"go th"), 5);
    ASSERT_TRUE(hit && hit->Link);
    EXPECT_EQ(hit->Link->Url, U"next.htm");
    EXPECT_EQ(hit->Link->Target, U"_top");
    EXPECT_EQ(hit->Control, nullptr);
    EXPECT_FALSE(Doc.LinkAtPoint(Canvas, 2, 5));
    EXPECT_FALSE(Doc.LinkAtPoint(Canvas, Width(U"go there n"), 5));
}

TEST_F(Queries, IndexToPointUsesLayoutCoordinates) {
    const int w = Width(U"aaa ");
    AddText(U"aaa bbb");
    // Two pixels more than "aaa " needs, so "bbb" goes to a second line that starts at index 4.
    Layout(w + 2);
    EXPECT_EQ(Doc.IndexToPoint(Canvas, 2), (TPoint{Width(U"aa"), 0}));
    // The end of a line belongs to the next line.
    EXPECT_EQ(Doc.IndexToPoint(Canvas, 4), (TPoint{0, 18}));
    // The seven characters have indices 0 to 6, so the position after the last one has no point.
    EXPECT_FALSE(Doc.IndexToPoint(Canvas, 7));
    EXPECT_FALSE(Doc.IndexToPoint(Canvas, 99));
}

TEST_F(Queries, SearchWithAndWithoutMatchCase) {
    AddText(U"The Quick brown fox");
    AddBlock<TParagraphSpace>();
    AddText(U"quick QUICK \u00C9T\u00C9 end");
    Layout();
    // The first paragraph takes indices 0 to 18 and the space none, so the lowercase "quick" is at
    // 19. Ignoring case, "Quick" at 4 comes first.
    EXPECT_EQ(Doc.SearchFrom(0, U"quick", true), 19);
    EXPECT_EQ(Doc.SearchFrom(0, U"quick", false), 4);
    EXPECT_EQ(Doc.SearchFrom(5, U"qUiCk", false), 19);
    EXPECT_EQ(Doc.SearchFrom(20, U"quick", false), 25);
    // Case is ignored for accented letters as well. The match starts at 19 + 12.
    EXPECT_EQ(Doc.SearchFrom(0, U"\u00E9t\u00E9", false), 31);
    EXPECT_FALSE(Doc.SearchFrom(0, U"fox quick", false)); // no match across paragraphs
    // The text begins to match at the document's end but runs past it, which must count as no
    // match.
    EXPECT_FALSE(Doc.SearchFrom(0, U"end and more", false));
    EXPECT_FALSE(Doc.SearchFrom(0, U"end and more", true));
    EXPECT_FALSE(Doc.SearchFrom(100, U"end", true));
}

TEST_F(Queries, CopyJoinsWrappedLinesAndIndentsListLinesOnly) {
    TSection* para = AddText(U"one two three");
    AddBlock<TParagraphSpace>();
    TSection* item =
        AddText(U"item", TJustify::Centre, 1); // a centred list line: the list's indent only
    Layout(Width(U"one two thr"));             // "three" wraps
    ASSERT_EQ(para->LineList.size(), 2u);
    Doc.SelFrom = 4;
    Doc.SelTo = Doc.IndexCount;
    // The wrap before "three" adds no line break. The paragraph space gives an empty line, and
    // list level 1 gives three spaces.
    EXPECT_EQ(Doc.SelectionText(), U"two three\n\n   item\n");
    EXPECT_EQ(Doc.SelectionCount(), 9 + 1 + 1 + 3 + 4 + 1);
    // Starting inside a list line: no indent.
    Doc.SelFrom = item->CursorStart + 1;
    EXPECT_EQ(Doc.SelectionText(), U"tem\n");
    // A selection that ends inside a line adds no line break there.
    Doc.SelFrom = 0;
    Doc.SelTo = 3;
    EXPECT_EQ(Doc.SelectionText(), U"one");
    Doc.SelTo = 0;
    EXPECT_EQ(Doc.SelectionCount(), 0);
    // With nothing selected not even a terminator is counted, unlike a selection that holds only
    // an image.
    EXPECT_EQ(Doc.CopySelection(), 0);
}

TEST_F(Queries, SelectionCountSkipsMarkers) {
    TSection* s = AddText(U"ab");
    s->PlaceImage(std::make_unique<TBoxImage>(10, 10, TPlacement::Top));
    s->AppendText(U"cd");
    Layout();
    Doc.SelFrom = 0;
    Doc.SelTo = 5;
    // The image's index adds nothing and the paragraph's end adds one, so 5 is not simply the
    // number of indices selected.
    EXPECT_EQ(Doc.SelectionCount(), 5); // "abcd" and the line break
    // Selects the image alone, at index 2.
    Doc.SelFrom = 2;
    Doc.SelTo = 3;
    EXPECT_EQ(Doc.SelectionCount(), 0);
    EXPECT_EQ(Doc.CopySelection(), 1); // just the terminator: the clipboard gets ""
}

TEST_F(Queries, BlockPositionsAndCharacters) {
    AddText(U"first");
    AddBlock<TParagraphSpace>();
    AddText(U"last");
    Layout();
    EXPECT_EQ(Doc.BlockTopY(0), 0);
    EXPECT_EQ(Doc.BlockTopY(1), 18);
    // The first line is 18 high and the space 14, so the last block starts at 32 and ends at 50,
    // where BlockAtY below finds nothing.
    EXPECT_EQ(Doc.BlockTopY(2), 32);
    EXPECT_EQ(Doc.BlockTopY(99), 32); // the top of the last block
    const auto at = Doc.BlockAtY(20);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->Block, Doc[1]);
    EXPECT_EQ(std::make_pair(at->Top, at->Index), std::make_pair(18, 1));
    EXPECT_FALSE(Doc.BlockAtY(50));
    // "first" takes indices 0 to 4 and the space none, so 6 is the second letter of "last". The
    // nine characters end at index 8.
    const std::optional<TCharHit> hit = Doc.CharAtIndex(6);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Char, U'a');
    EXPECT_EQ(hit->Block, Doc[2]);
    EXPECT_FALSE(Doc.CharAtIndex(9));
}

} // namespace
} // namespace lectorn
