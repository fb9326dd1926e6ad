#include "doc_helpers.h"

namespace lectorn {
namespace {

using test::DocFixture;
using test::TBoxImage;

class Queries : public DocFixture {
protected:
    int IndexAt(int x, int y, bool* over = nullptr, int* caretX = nullptr) {
        int cx = -1, cy = -1, ch = -1;
        TCell* hit = nullptr;
        bool overText = false;
        const int r = Doc.IndexAtPoint(Canvas, x, y, cx, cy, ch, hit, overText);
        if (over)
            *over = overText;
        if (caretX)
            *caretX = cx;
        return r;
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
    AddText(U"centred", 2);
    AddText(U"second");
    Layout(400);
    Paint(400, 100);
    bool over = true;
    EXPECT_EQ(IndexAt(3, 5, &over), 0);
    EXPECT_FALSE(over);
    EXPECT_EQ(IndexAt(3, 25, &over), 7);
    EXPECT_EQ(IndexAt(3, 36), -1); // below the last block
    std::unique_ptr<TUrlTarget> url;
    TInlineControl* control = nullptr;
    EXPECT_FALSE(Doc.LinkAtPoint(Canvas, 3, 500, url, control));
    TSectionList empty;
    int cx, cy, ch;
    TCell* hit = nullptr;
    bool o;
    EXPECT_EQ(empty.IndexAtPoint(Canvas, 0, 0, cx, cy, ch, hit, o), -1);
    int dw = 0, curs = 0;
    EXPECT_EQ(empty.ArrangeBlocks(Canvas, 0, 300, dw, curs), 0);
}

TEST_F(Queries, LinksAreFoundUnderThePoint) {
    TSection* s = AddText(U"go ");
    TUrlTarget link;
    link.Url = U"next.htm";
    link.Target = U"_top";
    s->SetLinkState(symHREF, Doc, link, BaseFont(), fsUnderline, 0);
    s->AppendText(U"there");
    s->SetLinkState(symEndA, Doc, link, BaseFont(), 0, 0);
    s->AppendText(U" now");
    Layout();
    Paint(600, 40);
    std::unique_ptr<TUrlTarget> url;
    TInlineControl* control = nullptr;
    ASSERT_TRUE(Doc.LinkAtPoint(Canvas, Width(U"go th"), 5, url, control));
    EXPECT_EQ(url->Url, U"next.htm");
    EXPECT_EQ(url->Target, U"_top");
    EXPECT_FALSE(Doc.LinkAtPoint(Canvas, 2, 5, url, control));
    EXPECT_FALSE(Doc.LinkAtPoint(Canvas, Width(U"go there n"), 5, url, control));
}

TEST_F(Queries, IndexToPointUsesLayoutCoordinates) {
    const int w = Width(U"aaa ");
    AddText(U"aaa bbb");
    Layout(w + 2);
    int x = -1, y = -1;
    ASSERT_TRUE(Doc.IndexToPoint(Canvas, 2, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(Width(U"aa"), 0));
    // The end of a line belongs to the next line.
    ASSERT_TRUE(Doc.IndexToPoint(Canvas, 4, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 18));
    EXPECT_FALSE(Doc.IndexToPoint(Canvas, 7, x, y));
    EXPECT_FALSE(Doc.IndexToPoint(Canvas, 99, x, y));
}

TEST_F(Queries, SearchWithAndWithoutMatchCase) {
    AddText(U"The Quick brown fox");
    AddBlock<TParagraphSpace>();
    AddText(U"quick QUICK \u00C9T\u00C9 end");
    Layout();
    EXPECT_EQ(Doc.SearchFrom(0, U"quick", true), 19);
    EXPECT_EQ(Doc.SearchFrom(0, U"quick", false), 4);
    EXPECT_EQ(Doc.SearchFrom(5, U"qUiCk", false), 19);
    EXPECT_EQ(Doc.SearchFrom(20, U"quick", false), 25);
    EXPECT_EQ(Doc.SearchFrom(0, U"\u00E9t\u00E9", false), 31);
    EXPECT_EQ(Doc.SearchFrom(0, U"fox quick", false), -1); // no match across paragraphs
    EXPECT_EQ(Doc.SearchFrom(0, U"end and more", false), -1);
    EXPECT_EQ(Doc.SearchFrom(0, U"end and more", true), -1);
    EXPECT_EQ(Doc.SearchFrom(100, U"end", true), -1);
}

TEST_F(Queries, CopyJoinsWrappedLinesAndIndentsListLinesOnly) {
    TSection* para = AddText(U"one two three");
    AddBlock<TParagraphSpace>();
    TSection* item = AddText(U"item", 2, 1); // a centred list line: the list's indent only
    Layout(Width(U"one two thr")); // "three" wraps
    ASSERT_EQ(para->LineList.size(), 2u);
    Doc.SelFrom = 4;
    Doc.SelTo = Doc.IndexCount;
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
    EXPECT_EQ(Doc.CopySelection(), 0);
}

TEST_F(Queries, SelectionCountSkipsMarkers) {
    TSection* s = AddText(U"ab");
    s->PlaceImage(std::make_unique<TBoxImage>(10, 10, 0));
    s->AppendText(U"cd");
    Layout();
    Doc.SelFrom = 0;
    Doc.SelTo = 5;
    EXPECT_EQ(Doc.SelectionCount(), 5); // "abcd" and the line break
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
    EXPECT_EQ(Doc.BlockTopY(2), 32);
    EXPECT_EQ(Doc.BlockTopY(99), 32); // the top of the last block
    int top = -1, index = -1;
    EXPECT_EQ(Doc.BlockAtY(20, top, index), Doc[1]);
    EXPECT_EQ(std::make_pair(top, index), std::make_pair(18, 1));
    EXPECT_EQ(Doc.BlockAtY(50, top, index), nullptr);
    char32_t ch = 0;
    TSectionBase* obj = nullptr;
    ASSERT_TRUE(Doc.CharAtIndex(6, ch, obj));
    EXPECT_EQ(ch, U'a');
    EXPECT_EQ(obj, Doc[2]);
    EXPECT_FALSE(Doc.CharAtIndex(9, ch, obj));
}

} // namespace
} // namespace lectorn
