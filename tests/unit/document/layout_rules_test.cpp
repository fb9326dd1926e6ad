/*
 * Builds paragraphs through the fixture, lays them out at a chosen width and reads back the line
 * records, heights, width bounds and font runs. Widths that depend on glyphs are measured with
 * Width, while the fixed heights rest on the default font's 18-pixel line. Font tests mostly need
 * no layout, because runs are made as text is appended and fonts are switched.
 */
#include "doc_helpers.h"

namespace lectorn {
namespace {

using test::DocFixture;
using test::TBoxImage;

class LayoutRules : public DocFixture {};

TEST_F(LayoutRules, PiecesAppendedWithSpacesKeepOneSpace) {
    // The text already ends in a space, so the one leading " two" is dropped. After "two" there is
    // none, so the one leading " three" stays, and the empty piece between them changes nothing.
    TSection* s = AddText(U"one ");
    s->AppendText(U" two");
    s->AppendText(U"");
    s->AppendText(U" three");
    EXPECT_EQ(s->Chars.str(), U"one two three");
    // At the start of a paragraph there is nothing to separate, so a leading space is dropped too.
    TSection* leading = AddText(U" lead");
    EXPECT_EQ(leading->Chars.str(), U"lead");
}

TEST_F(LayoutRules, EmptyParagraphTakesOneLineOfItsFont) {
    TSection* s = AddText(U"");
    EXPECT_EQ(s->Complete(), TJustify::Left);
    Layout();
    const TTextMetric m = Metrics();
    // An empty paragraph still holds one index, which the dump shows as a line of length 1 with a
    // single space.
    EXPECT_EQ(DumpLayout(Doc), "document blocks=1 cursors=1\n"
                               "  TSection top=0 flow=" +
                                   std::to_string(m.tmHeight + m.tmExternalLeading) +
                                   " cover=18 curs=0+1 level=0 justify=1\n"
                                   "    run pos=0 font=\"Times New Roman\" size=12 style=- "
                                   "color=00000000\n"
                                   "    line y=0 x=0 h=0+18+0 d=3 len=1 \" \"\n");
}

TEST_F(LayoutRules, LinesBreakAfterSpacesAndKeepTrailingSpaces) {
    // Width for exactly "aaa bbb " plus a little: "ccc" goes to the next line.
    const int w = Width(U"aaa bbb ccc") - 2;
    AddText(U"aaa bbb   ccc ddd");
    Layout(w);
    const std::string dump = DumpLayout(Doc);
    // All three spaces stay on the first line: 3 + 1 + 3 + 3 = 10. The next line therefore starts
    // with a word and not with a space.
    EXPECT_NE(dump.find("len=10 \"aaa bbb   \""), std::string::npos) << dump;
    EXPECT_NE(dump.find("len=7 \"ccc ddd\""), std::string::npos) << dump;
}

TEST_F(LayoutRules, AnOverlongWordOverflowsWhole) {
    AddText(U"Incomprehensibilities follow");
    // Arrange is called on the block itself here, not through ArrangeBlocks, so the test has to
    // prepare the indenter first.
    Doc.Indenter.ClearAll();
    Doc.Indenter.ResetEdges(0, 50);
    Doc.Indenter.ColumnWidth = 50;
    const int maxWidth = Doc[0]->Arrange(Canvas, 0, Doc.Indenter, 0).MaxWidth;
    auto* s = static_cast<TSection*>(Doc[0]);
    ASSERT_EQ(s->LineList.size(), 2u);
    EXPECT_EQ(s->LineList[0].LineLen, 22); // the word and its space
    EXPECT_EQ(maxWidth, 50);               // text never raises the reported width
}

TEST_F(LayoutRules, AlignmentIgnoresTrailingSpaces) {
    const int word = Width(U"word");
    AddText(U"word   ", TJustify::Centre);
    AddText(U"word   ", TJustify::Right);
    Layout(400);
    auto* centred = static_cast<TSection*>(Doc[0]);
    auto* right = static_cast<TSection*>(Doc[1]);
    // Only the word is centred. Counting the spaces would push it to the left.
    EXPECT_EQ(centred->LineList[0].LineIndent, (400 - word) / 2);
    // Right-aligned text ends one pixel short of the edge.
    EXPECT_EQ(right->LineList[0].LineIndent, 400 - word - 1);
}

TEST_F(LayoutRules, ClearMovesAParagraphBelowTheFloats) {
    TSection* s = AddText(U"");
    // Placed before the text, the float is met at the start of the first line and stands beside
    // it.
    s->PlaceImage(std::make_unique<TBoxImage>(100, 60, TPlacement::LeftFloat, 5));
    s->AppendText(U"beside");
    TAttributeList attrs;
    attrs.Add(std::make_unique<TAttribute>(symCLEAR, 0, U"LEFT"));
    TSection* cleared = AddText(U"below");
    cleared->ApplyClear(attrs);
    EXPECT_EQ(cleared->ClearSide, TClearSide::Left);
    Layout();
    // The first paragraph is one 18-pixel line beside the 60-pixel float; the second is
    // pushed to just below it: ClearBelow gives 61, so the space is 61 - 18 - 1.
    EXPECT_EQ(s->FlowHeight, 18);
    EXPECT_EQ(s->CoverHeight, 60);
    // The clearing paragraph has two line records: a blank band that fills the space beside the
    // float, then its text.
    ASSERT_EQ(cleared->LineList.size(), 2u);
    EXPECT_EQ(cleared->LineList[0].BandHeight, 42);
    EXPECT_EQ(cleared->LineList[1].LineIndent, 0);
    // The paragraph starts at 18, under the first one's line, and the blank band adds 42.
    EXPECT_EQ(cleared->DocTop + cleared->LineList[1].Top, 60);
    // The cell is at least as tall as its floats.
    EXPECT_EQ(Height, 78);
}

TEST_F(LayoutRules, FloatsNarrowTheFirstLineOrTheNext) {
    TSection* first = AddText(U"");
    first->PlaceImage(std::make_unique<TBoxImage>(100, 50, TPlacement::LeftFloat, 5));
    first->AppendText(U"text beside the float");
    Layout();
    EXPECT_EQ(first->LineList[0].LineIndent, 105);
    Doc.Clear();
    TSection* later = AddText(U"text then ");
    later->PlaceImage(std::make_unique<TBoxImage>(100, 50, TPlacement::LeftFloat, 5));
    later->AppendText(U"more words follow here and wrap");
    // Room for the opening words but not for the whole text, so there is a second line for the
    // float to narrow.
    Layout(Width(U"text then more words ") + 4);
    ASSERT_GE(later->LineList.size(), 2u);
    EXPECT_EQ(later->LineList[0].LineIndent, 0); // met mid-line: starts at the next line
    EXPECT_EQ(later->LineList[1].LineIndent, 105);
}

TEST_F(LayoutRules, ImagesInTheLineGrowItsSpaces) {
    TSection* s = AddText(U"a");
    // An image standing on the baseline grows the line upwards, while one hung from the top of the
    // text grows it downwards, so each affects a different space.
    s->PlaceImage(std::make_unique<TBoxImage>(10, 40, TPlacement::Bottom));
    s->PlaceImage(std::make_unique<TBoxImage>(10, 30, TPlacement::Top));
    Layout();
    const LineRec& line = s->LineList[0];
    // Bottom-aligned: 40 - (18 - 3); top-aligned: 30 - 18 below the band.
    EXPECT_EQ(line.SpaceBefore, 25);
    EXPECT_EQ(line.SpaceAfter, 12);
}

TEST_F(LayoutRules, ListLevelsIndentThirtyFivePixelsEach) {
    // The drop from level 2 to 1 must close the inner band before the second paragraph's line is
    // fitted, or that line would still start at 70.
    AddText(U"level two", TJustify::Left, 2);
    TSection* deeper = AddText(U"back to one", TJustify::Left, 1);
    Layout();
    EXPECT_EQ(static_cast<TSection*>(Doc[0])->LineList[0].LineIndent, 70);
    EXPECT_EQ(deeper->LineList[0].LineIndent, 35);
    EXPECT_EQ(deeper->Indent, 35);
}

TEST_F(LayoutRules, AListSectionExtendsBelowDeeperFloats) {
    TSection* s = AddText(U"", TJustify::Left, 1);
    s->PlaceImage(std::make_unique<TBoxImage>(40, 80, TPlacement::LeftFloat));
    s->AppendText(U"short");
    Layout();
    // The float is registered at Y 0 and reaches Y 80: DeeperBottom is 81.
    EXPECT_EQ(s->FlowHeight, 81);
}

TEST_F(LayoutRules, ALongParagraphLaysOutEveryCharacter) {
    std::u32string text;
    for (int i = 0; i < 30000; ++i)
        text += U"word ";
    TSection* s = AddText(text);
    Layout(500);
    int total = 0;
    for (const LineRec& l : s->LineList)
        total += l.LineLen;
    // 30000 words of five characters each. The line lengths must add up to the index count, so no
    // character is lost or counted twice where lines break.
    EXPECT_EQ(total, 150000);
    EXPECT_EQ(s->IndexCount, 150000);
}

TEST_F(LayoutRules, WidthBoundsOfTextAndPreformattedLines) {
    TSection* s = AddText(U"narrow widestword x");
    const TWidthBounds text = s->WidthBounds(Canvas);
    // Wrapping can go no narrower than the widest word, and the upper bound is the whole text on
    // one line.
    EXPECT_EQ(text.Min, Width(U"widestword"));
    EXPECT_EQ(text.Max, Width(U"narrow widestword x"));
    std::u32string longLine(300, U'm');
    auto* pre = AddBlock<TPreFormated>(1, BaseFont(), nullptr, TJustify::Left);
    pre->AppendText(longLine);
    const TWidthBounds preBounds = pre->WidthBounds(Canvas);
    // Preformatted text is measured with one space in front of it, and the level 1 indentation is
    // added.
    EXPECT_EQ(preBounds.Max, Width(U" " + longLine) + 35);
    EXPECT_EQ(preBounds.Min, 500);
    Layout(200);
    EXPECT_EQ(pre->LineList.size(), 1u); // never wrapped
    // Unlike wrapped text, a preformatted line does widen the reported document width beyond the
    // 200 it was given.
    EXPECT_EQ(DocWidth, preBounds.Max);
}

TEST_F(LayoutRules, FontsAreSizedFromTheDocumentDefault) {
    Doc.FontSize = 10;
    TMyFont f = BaseFont();
    f.SetBaseSize(Doc, 18);
    // Base sizes are relative to a default of 12, so 18 becomes 18 * 10 / 12 = 15.
    EXPECT_EQ(f.Size(), 15);
    Doc.FontSize = 12;
    TSection* s = AddText(U"x");
    s->SwitchFont(Doc, BaseFont(), 0, 1);
    // The last argument of 1 makes the new run smaller, 9 instead of 12. The run exists at once,
    // before any text follows it.
    EXPECT_EQ(s->FontRuns.Last()->RunFont.BaseSize, 9);
    EXPECT_EQ(s->FontRuns.Count(), 2u);
    // A second change at the same position re-assigns that run.
    s->SwitchFont(Doc, BaseFont(), fsBold, 0);
    EXPECT_EQ(s->FontRuns.Count(), 2u);
    EXPECT_EQ(s->FontRuns.Last()->RunFont.Style(), fsBold);
    s->AppendText(U"yz");
    // The length is counted from the given index to the end of its run: "x" is one run and "yz"
    // the next, so index 2 has one character left.
    EXPECT_EQ(s->FontRuns.RunLengthAt(0, s->IndexCount), 1);
    EXPECT_EQ(s->FontRuns.RunLengthAt(1, s->IndexCount), 2);
    EXPECT_EQ(s->FontRuns.RunLengthAt(2, s->IndexCount), 1);
    int hang = -1;
    // Index 5 lies past the three characters. The last run's font still answers, with nothing
    // hanging over.
    EXPECT_EQ(&s->FontRuns.FontAtIndex(5, hang), &s->FontRuns.Last()->RunFont);
    EXPECT_EQ(hang, 0);
}

TEST_F(LayoutRules, BlocksShareTheirFontsAndAChangeLeavesTheOthersAlone) {
    TSection* a = AddText(U"a");
    TSection* b = AddText(U"b");
    // Addresses are compared, not values: two paragraphs given equal fonts must point at one
    // shared font object.
    EXPECT_EQ(&a->FontRuns[0]->RunFont, &b->FontRuns[0]->RunFont);
    // A bold run in b is a font of its own; a's run and b's first run stay as they were.
    b->SwitchFont(Doc, BaseFont(), fsBold, 0);
    b->AppendText(U"c");
    EXPECT_EQ(a->FontRuns[0]->RunFont.Style(), 0);
    EXPECT_EQ(&a->FontRuns[0]->RunFont, &b->FontRuns[0]->RunFont);
    EXPECT_EQ(b->FontRuns[1]->RunFont.Style(), fsBold);
    TSection* c = AddText(U"d");
    c->SwitchFont(Doc, BaseFont(), fsBold, 0);
    // Sharing also covers fonts made later by a switch, even when different blocks ask for them.
    EXPECT_EQ(&c->FontRuns.Last()->RunFont, &b->FontRuns[1]->RunFont);
    // Re-assigning the run at the end keeps its link.
    TUrlTarget link;
    link.Url = U"a.htm";
    c->SetLinkState(symHREF, Doc, link, BaseFont(), 0, 0);
    c->SwitchFont(Doc, BaseFont(), fsItalic, 0);
    EXPECT_EQ(c->FontRuns.Last()->Link().Url, U"a.htm");
}

TEST_F(LayoutRules, ReapplyingDefaultsRescalesAndRecolours) {
    TSection* s = AddText(U"plain ");
    TUrlTarget link;
    link.Url = U"a.htm";
    s->SetLinkState(symHREF, Doc, link, BaseFont(), 0, 0);
    s->AppendText(U"link");
    // Setting the defaults again on a filled document reaches the runs already in it. Text at base
    // size 12 follows the new default of 24, and plain and link runs take different colours.
    Doc.SetDefaultFonts("Arial", "Courier New", 24, clGreen, clRed, clWhite);
    EXPECT_EQ(s->FontRuns[0]->RunFont.Size(), 24);
    EXPECT_EQ(s->FontRuns[0]->RunFont.Name(), "Arial");
    EXPECT_EQ(s->FontRuns[0]->RunFont.Color() & 0xFFFFFF, clGreen);
    EXPECT_EQ(s->FontRuns[1]->RunFont.Color() & 0xFFFFFF, clRed);
    // The run's own height must follow its font, since the line below takes its band height from
    // it.
    EXPECT_EQ(s->FontRuns[1]->FontHeight(), s->FontRuns[1]->RunFont.FontHeight());
    Layout();
    EXPECT_EQ(s->LineList[0].BandHeight, s->FontRuns[0]->FontHeight());
}

} // namespace
} // namespace lectorn
