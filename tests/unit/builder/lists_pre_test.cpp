/*
 * Checks how lists, block quotes, PRE, plain text files and very deep nesting become sections of
 * the document. Most tests parse a short piece of markup, look a section up by its text with Find
 * and check its class, level, numbering or font. Where the order and kind of blocks matter,
 * Visible gives them as class names with their text. A test that parses more than once clears Doc
 * in between, so that a lookup cannot meet text from the earlier page.
 */
#include "build_helpers.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

using test::BuildFixture;
using test::Strings;

class ListsAndPre : public BuildFixture {};

TEST_F(ListsAndPre, OrderedListsNumberFromStartInTheirStyle) {
    Parse("<OL START=5 TYPE=a><LI>x<LI>y</OL><OL START=-1><LI>z</OL>");
    auto* x = dynamic_cast<const TOListItem*>(Find(U"x"));
    auto* y = dynamic_cast<const TOListItem*>(Find(U"y"));
    auto* z = dynamic_cast<const TOListItem*>(Find(U"z"));
    ASSERT_TRUE(x && y && z);
    EXPECT_EQ(std::make_pair(x->ItemNumber, x->NumberStyle()), std::make_pair(5, U'a'));
    EXPECT_EQ(y->ItemNumber, 6);
    // A negative START is not used: the list counts from 1.
    EXPECT_EQ(z->ItemNumber, 1);
    EXPECT_EQ(x->Level, 1);
    // Counting stops at the largest number.
    Doc.Clear();
    // Only one step fits below the largest int: b gets 2147483647, and c repeats it instead of
    // overflowing.
    Parse("<OL START=2147483646><LI>a<LI>b<LI>c</OL>");
    std::vector<int> numbers;
    for (const char32_t* t : {U"a", U"b", U"c"})
        numbers.push_back(dynamic_cast<const TOListItem&>(*Find(t)).ItemNumber);
    EXPECT_EQ(numbers, (std::vector<int>{2147483646, 2147483647, 2147483647}));
}

TEST_F(ListsAndPre, BulletsPlainListsAndDefinitionLevels) {
    Parse("<UL PLAIN><LI>p</UL><DIR><LI>d</DIR><MENU><LI>m</MENU>"
          "<DL><DT>term<DD>text</DL>");
    EXPECT_FALSE(Find(U"p")->ShowsBullet());
    EXPECT_TRUE(Find(U"d")->ShowsBullet());
    EXPECT_EQ(Find(U"m")->ListType, TListType::Unordered);
    EXPECT_EQ(Find(U"term")->ListType, TListType::Definition);
    // A term stays at the level of the text around the DL; only its DD is indented.
    EXPECT_EQ(Find(U"term")->Level, 0);
    EXPECT_EQ(Find(U"text")->Level, 1);
}

TEST_F(ListsAndPre, AnyListEndClosesTheInnermostList) {
    // The first UL end tag closes the OL, although the names differ, so c is back in the outer
    // list at level 1. The second closes that list.
    Parse("<UL><LI>a<OL><LI>b</UL><LI>c</UL>after");
    EXPECT_EQ(Find(U"b")->Level, 2);
    EXPECT_EQ(Find(U"b")->ListType, TListType::Ordered);
    EXPECT_EQ(Find(U"c")->Level, 1);
    EXPECT_EQ(Find(U"c")->ListType, TListType::Unordered);
    EXPECT_EQ(Find(U"after")->Level, 0);
}

TEST_F(ListsAndPre, ItemsSkipAParagraphRightAfterThem) {
    Parse("<UL><LI><P>text<LI>two<P>three</UL>");
    // The P directly after the first LI adds no space. The one after two does, and three becomes a
    // plain section that keeps the level of the list.
    EXPECT_EQ(Visible(), Strings({"TUListItem 'text'", "TUListItem 'two'", "TParagraphSpace",
                                  "TSection 'three'"}));
    EXPECT_EQ(Find(U"three")->Level, 1);
}

TEST_F(ListsAndPre, BlockquoteIndentsAndCenterInsideAList) {
    Parse("<BLOCKQUOTE>quoted</BLOCKQUOTE>out<UL><LI>a<CENTER>mid</CENTER>b</UL>");
    EXPECT_EQ(Find(U"quoted")->Level, 1);
    EXPECT_EQ(Find(U"out")->Level, 0);
    EXPECT_EQ(Find(U"mid")->Justify, TJustify::Centre);
    EXPECT_EQ(Find(U"mid")->Level, 1);
    EXPECT_EQ(Find(U"b")->Level, 1);
}

TEST_F(ListsAndPre, PreKeepsEveryBlankAndMakesABlockPerLine) {
    Parse("<PRE>a  b<BR>\nc\n\n&lt;d&gt; a < b <B>bold</B><H1>x</H1></PRE>after");
    // The BR and the line break after it end one line together, while the empty line gives a block
    // holding a single blank. A lone < before a blank is text, and H1 starts no new block.
    EXPECT_EQ(Visible(), Strings({"TPreFormated 'a  b'", "TPreFormated 'c'", "TPreFormated ' '",
                                  "TPreFormated '<d> a < b boldx'", "TSection 'after'"}));
    const TSection* last = Find(U"<d> a < b boldx");
    int index;
    // Index 12 is the l of bold. Index 14 is the x from the H1, which gets no heading style inside
    // PRE.
    EXPECT_EQ(last->FontRuns.RunAtIndex(12, index)->RunFont.Style(), fsBold);
    EXPECT_EQ(last->FontRuns.RunAtIndex(14, index)->RunFont.Style(), 0);
    EXPECT_EQ(last->FontRuns[0]->RunFont.Name(), "Courier New");
    EXPECT_EQ(last->FontRuns[0]->RunFont.BaseSize, 10);
    EXPECT_TRUE(last->FontRuns[0]->RunFont.Fixed);
}

TEST_F(ListsAndPre, PlainTextBooksAreLinesOfFixedText) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("lectorn-plain-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "book.txt").string();
    // Binary mode keeps the CR LF pairs as written. The tab comes out as one blank, and the last
    // line needs no line end.
    std::ofstream(path, std::ios::binary) << "Chapter 1\r\n\r\n  <b>not a tag</b> &amp;\tx\r\nend";
    ParseTextFile(Doc, Anchors, path);
    Layout();
    EXPECT_EQ(Visible(), Strings({"TTextLine 'Chapter 1'", "TTextLine ' '",
                                  "TTextLine '  <b>not a tag</b> &amp; x'", "TTextLine 'end'"}));
    std::filesystem::remove_all(dir);
}

TEST_F(ListsAndPre, FormsKeepTheirTextInTheirControls) {
    Parse("<FORM><INPUT NAME=q>"
          "<TEXTAREA>typed</TEXTAREA><SELECT><OPTION>opt</SELECT></FORM><IMG SRC=a.gif>after");
    // The text area's and the option's text live in their controls, not in the text.
    EXPECT_EQ(AllText(), U"after\n");
    EXPECT_EQ(Doc.FormControlList.size(), 3u);
}

TEST_F(ListsAndPre, DeepNestingIsBounded) {
    for (const char* tag : {"CENTER", "UL", "FONT", "BLOCKQUOTE", "DIV"}) {
        std::string html;
        for (int i = 0; i < 100000; ++i)
            html += std::string("<") + tag + ">";
        html += "deep text";
        // Without this, the text found could be the one parsed for the previous tag.
        Doc.Clear();
        Parse(html);
        // The text shows, in the innermost construct that was kept.
        EXPECT_TRUE(Doc.SearchFrom(0, U"deep text", true)) << tag;
    }
}

} // namespace
} // namespace lectorn
