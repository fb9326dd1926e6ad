/*
 * Runs short HTML strings through the builder and checks the blocks, fonts, anchors, handler calls
 * and text that come out. Most tests go through Parse(), which also lays the document out; those
 * that expect an exception and then read the text call Layout() themselves. Doc and Anchors live
 * for the whole test and Parse() empties neither, so Doc.Clear() comes before each further input,
 * and Anchors.clear() too where names from an earlier input would spoil the check.
 */
#include "build_helpers.h"

#include "platform/exceptions.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

using test::BuildFixture;
using test::Strings;

class Body : public BuildFixture {};

TEST_F(Body, AnEmptyDocumentIsOneEmptySection) {
    Parse("");
    // Blocks() is used here because Visible() drops a section without text and would give an empty
    // list.
    EXPECT_EQ(Blocks(), Strings({"TSection"}));
    EXPECT_EQ(Layout(), 0);
}

TEST_F(Body, ARunOfParagraphTagsGivesOneSpacer) {
    // Four paragraph tags stand between the two texts, yet they add one spacer between them.
    Parse("a<P><P></P><P>text");
    EXPECT_EQ(Visible(), Strings({"TSection 'a'", "TParagraphSpace", "TSection 'text'"}));
    Doc.Clear();
    // A paragraph tag at the very start gets its spacer too, with no text above it.
    Parse("<P>first");
    EXPECT_EQ(Visible(), Strings({"TParagraphSpace", "TSection 'first'"}));
}

TEST_F(Body, ParagraphAlignmentIsCarriedByBr) {
    // BR ends the section, so y sits in a section of its own and must take the centring over from
    // x. The closing P ends the centring before z.
    Parse("<P ALIGN=center>x<BR>y</P>z");
    ASSERT_TRUE(Find(U"x") && Find(U"y") && Find(U"z"));
    EXPECT_EQ(Find(U"x")->Justify, TJustify::Centre);
    EXPECT_EQ(Find(U"y")->Justify, TJustify::Centre);
    EXPECT_EQ(Find(U"z")->Justify, TJustify::Left);
    Doc.Clear();
    // The second BR closes a line with nothing on it, which becomes a section holding one space.
    // As its text is not empty, Visible() lists it.
    Parse("a<BR><BR>b");
    // An empty line still takes a line.
    EXPECT_EQ(Visible(), Strings({"TSection 'a'", "TSection ' '", "TSection 'b'"}));
}

TEST_F(Body, StylesAreSwitchesNotCounters) {
    // The first closing B turns bold off although two were opened, so in "abcd" b at index 1 is
    // bold and c at index 2 is not.
    Parse("<B>a<B>b</B>c<I>d</I>");
    const TSection* s = Sections()[0];
    EXPECT_EQ(s->Chars.str(), U"abcd");
    int index;
    EXPECT_EQ(s->FontRuns.RunAtIndex(1, index)->RunFont.Style() & fsBold, fsBold);
    EXPECT_EQ(s->FontRuns.RunAtIndex(2, index)->RunFont.Style() & fsBold, 0);
    // The whole style is compared, so this also proves that no bold is left over on d.
    EXPECT_EQ(s->FontRuns.RunAtIndex(3, index)->RunFont.Style(), fsItalic);
}

TEST_F(Body, TheFontStackHoldsTwentyFiveFonts) {
    // The starting font takes one of the 25 places, which leaves room for 24 of the 30 pushes.
    // Push 24 has i = 23, and 23 % 7 = 2 gives SIZE=3. The last tag, i = 29, asks for SIZE=2,
    // which would show as 10pt if it had been taken.
    std::string html;
    for (int i = 0; i < 30; ++i)
        html += "<FONT SIZE=" + std::to_string(1 + i % 7) + ">";
    html += "x";
    // All 30 closing tags are sent although fewer fonts were pushed, so the surplus ones must
    // leave the stack usable for y.
    for (int i = 0; i < 30; ++i)
        html += "</FONT>";
    html += "y";
    Parse(html);
    const TSection* s = Sections()[0];
    int index;
    // The 24th push (step 3) is the last that took: the size stays at step 3 = 12pt.
    EXPECT_EQ(s->FontRuns.RunAtIndex(0, index)->RunFont.BaseSize, 12);
    EXPECT_EQ(s->FontRuns.RunAtIndex(1, index)->RunFont.BaseSize, 12); // all popped again
}

TEST_F(Body, FontSizesFacesAndColours) {
    // Relative sizes count from step 3, which is 12pt, unless BASEFONT moves it: +1 gives step 4,
    // 14pt, and after BASEFONT SIZE=5 it gives step 6, 24pt. Results are held to steps 1 to 7, 8pt
    // to 36pt, so 0 gives 8 and 9 gives 36. The two cases at the limits of int check that adding
    // to the base step does not wrap round to the wrong end.
    struct Case {
        const char* html;
        int baseSize;
        const char* face;
    } cases[] = {
        {"<FONT SIZE=+1>x", 14, "Times New Roman"},
        {"<FONT SIZE=9>x", 36, "Times New Roman"},
        {"<FONT SIZE=0>x", 8, "Times New Roman"},
        {"<FONT SIZE=-1>x", 10, "Times New Roman"},
        {"<FONT SIZE=+2147483647>x", 36, "Times New Roman"},
        {"<FONT SIZE=-2147483648>x", 8, "Times New Roman"},
        {"<BASEFONT SIZE=5><FONT SIZE=+1>x", 24, "Times New Roman"},
        // A late BASEFONT pushes no font, but its step still counts for relative sizes.
        {"a<P><BASEFONT SIZE=5><FONT SIZE=+1>x", 24, "Times New Roman"},
        {"a<P><BASEFONT SIZE=5>x", 12, "Times New Roman"},
        {"<FONT FACE=\" Arial ,Helvetica\">x", 12, "Arial"},
        {"<BIG>x", 14, "Times New Roman"},
        {"<FONT SIZE=7><BIG>x", 36, "Times New Roman"},
        {"<FONT SIZE=1><SMALL>x", 8, "Times New Roman"},
        {"<H3><BIG>x", 15, "Times New Roman"},
        {"<TT>x", 10, "Courier New"},
    };
    for (const Case& c : cases) {
        Doc.Clear();
        // Each case starts again from 12pt and the same faces, whatever a BASEFONT in the case
        // before left behind.
        Doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
        Parse(c.html);
        // Find() matches a section's whole text, so in the cases that begin with "a<P>" it picks
        // the section after the paragraph break.
        const TSection* s = Find(U"x");
        ASSERT_TRUE(s) << c.html;
        EXPECT_EQ(s->FontRuns.Last()->RunFont.BaseSize, c.baseSize) << c.html;
        EXPECT_EQ(s->FontRuns.Last()->RunFont.Name(), c.face) << c.html;
    }
    Doc.Clear();
    Parse("<FONT COLOR=red>x");
    // A colour read from HTML carries the kPaletteRelative bit, so comparing with plain clRed
    // would fail.
    EXPECT_EQ(Find(U"x")->FontRuns.Last()->RunFont.Color(), clRed | kPaletteRelative);
}

TEST_F(Body, AnchorsAndLinks) {
    Parse("<A NAME=top>start</A> <A HREF=x.htm TARGET=_blank>link</A> after");
    // Names are stored in upper case: NAME=top is looked up as TOP.
    ASSERT_EQ(Anchors.count(U"TOP"), 1u);
    const TSection* s = Sections()[0];
    EXPECT_EQ(Anchors[U"TOP"], s);
    int index;
    // The text is "start link after", where the link covers indexes 6 to 9, so index 7 lies inside
    // it.
    const TFontObj* link = s->FontRuns.RunAtIndex(7, index);
    EXPECT_EQ(link->Link().Url, U"x.htm");
    EXPECT_EQ(link->Link().Target, U"_blank");
    EXPECT_EQ(link->RunFont.Style() & fsUnderline, fsUnderline);
    // Only the low 24 bits, the colour itself, are compared; flag bits above them do not matter
    // here.
    EXPECT_EQ(link->RunFont.Color() & 0xFFFFFF, clBlue);
    // The last character stands after the closing A, so the address and the underline must both be
    // gone.
    const TFontObj* after = s->FontRuns.RunAtIndex(int(s->Chars.size()) - 1, index);
    EXPECT_TRUE(after->Link().Url.empty());
    EXPECT_EQ(after->RunFont.Style() & fsUnderline, 0);
}

// Books mark their chapters and notes with the id of any element: each is an anchor at the
// block its content starts in.
TEST_F(Body, AnElementsIdIsAnAnchorOfTheBlockItsContentStartsIn) {
    // An anchor names a block, not a position in it. The span in mid-sentence therefore gives the
    // whole "start middle end", while the PRE gives just "one", since each of its lines is a
    // block.
    const struct {
        const char* html;
        const char32_t* name;
        const char32_t* block; // the text of the block the anchor names
    } cases[] = {
        {"<p>before</p><p id=n1>The note.</p>", U"N1", U"The note."},
        {"before<h2 id=ch2>Chapter</h2>", U"CH2", U"Chapter"},
        {"before<div id=box><p>inside</p></div>", U"BOX", U"inside"},
        {"<p>start <span id=mid>middle</span> end</p>", U"MID", U"start middle end"},
        {"before<pre id=code>one\ntwo</pre>", U"CODE", U"one"},
        {"<body id=top><p>first", U"TOP", U"first"},
        {"x<table><tr><td id=cell>in a cell</td></tr></table>", U"CELL", U"in a cell"},
        // A NAME wins over an id of its name, wherever each stands; among ids the first does.
        {"<p id=same>by id</p><p><a name=same>by name</a></p>", U"SAME", U"by name"},
        {"<p id=twice>first</p><p id=twice>second</p>", U"TWICE", U"first"},
    };
    for (const auto& c : cases) {
        Doc.Clear();
        Anchors.clear();
        Parse(c.html);
        ASSERT_EQ(Anchors.count(c.name), 1u) << c.html;
        // Anchors may point to any kind of block. The cast gives null for a spacer, so an id on a
        // paragraph or heading must name its text and not the space above it.
        const auto* s = dynamic_cast<const TSection*>(Anchors[c.name]);
        ASSERT_TRUE(s) << c.html;
        EXPECT_EQ(s->Chars.str(), c.block) << c.html;
    }
    // An id with nothing after it names the last block; an end tag's id names nothing, nor an
    // id in an unfinished table.
    Doc.Clear();
    Anchors.clear();
    Parse("<p>text</p><p id=last></p>");
    EXPECT_EQ(Anchors.count(U"LAST"), 1u);
    Doc.Clear();
    Anchors.clear();
    // The open comment makes Parse() throw before it reaches Layout(), so just the anchors are
    // checked. KEPT was placed before the failure and survives it.
    EXPECT_THROW(Parse("<p id=kept>t</p></p id=end><table><td id=lost>x<!-- open"), EParseError);
    EXPECT_EQ(Anchors.count(U"KEPT"), 1u);
    EXPECT_EQ(Anchors.count(U"END"), 0u);
    EXPECT_EQ(Anchors.count(U"LOST"), 0u);
    // Text before BODY is dropped; anchors into it name the body's first block.
    Doc.Clear();
    Anchors.clear();
    Parse("<a name=early>stray</a> <span id=too>text</span><body>the body");
    ASSERT_EQ(Anchors.size(), 2u);
    for (const auto& [name, block] : Anchors)
        EXPECT_EQ(block, Doc[0]) << ToUtf8(name);
}

TEST_F(Body, HeadingsGetSpacersAndTheirFont) {
    // H7 is no real heading level: it gets the spacers of a heading but keeps the ordinary 12pt
    // font without bold.
    Parse("<H2>Title</H2>text<H7>seven</H7>");
    EXPECT_EQ(Visible(),
              Strings({"THeadingSpace", "TSection 'Title'", "THeadingSpace", "TSection 'text'",
                       "THeadingSpace", "TSection 'seven'", "THeadingSpace"}));
    EXPECT_EQ(Find(U"Title")->FontRuns[0]->RunFont.BaseSize, 18);
    EXPECT_EQ(Find(U"Title")->FontRuns[0]->RunFont.Style(), fsBold);
    EXPECT_EQ(Find(U"seven")->FontRuns[0]->RunFont.BaseSize, 12);
    EXPECT_EQ(Find(U"seven")->FontRuns[0]->RunFont.Style(), 0);
    // The unchecked cast relies on the order of blocks: Doc[0] is an empty section, which
    // Visible() leaves out, so the first spacer is at index 1.
    EXPECT_EQ(static_cast<THeadingSpace*>(Doc[1])->FlowHeight, 12);
}

TEST_F(Body, TextAfterBodyAndBeforeBody) {
    // Text on both sides of the body is dropped; the newline comes from the end of the block.
    Parse("x<BODY>y</BODY>hidden");
    EXPECT_EQ(AllText(), U"y\n");
    Doc.Clear();
    // Without an opening BODY, the closing tag does not hide what follows, but it does end the
    // centring. The later closing CENTER then changes nothing, so b and c join in one left-aligned
    // section.
    Parse("<CENTER>a</BODY>b</CENTER>c");
    ASSERT_TRUE(Find(U"a") && Find(U"bc"));
    EXPECT_EQ(Find(U"a")->Justify, TJustify::Centre);
    EXPECT_EQ(Find(U"bc")->Justify, TJustify::Left);
}

TEST_F(Body, BodyColoursAndBackground) {
    Parse("<BODY BGCOLOR=#102030 TEXT=white LINK=yellow BACKGROUND=paper.gif>x");
    EXPECT_EQ(Doc.Background, RGB(0x10, 0x20, 0x30) | kPaletteRelative);
    EXPECT_EQ(Doc.FontColor, clWhite | kPaletteRelative);
    EXPECT_EQ(Doc.HotSpotColor, clYellow | kPaletteRelative);
    EXPECT_EQ(Doc.BackgroundName, U"paper.gif");
    // The TEXT colour must reach the font of the text itself, not just the document's setting.
    EXPECT_EQ(Find(U"x")->FontRuns[0]->RunFont.Color(), clWhite | kPaletteRelative);
}

TEST_F(Body, HeadElementsAndHandlers) {
    // Each entry holds HTTP-EQUIV, NAME and CONTENT in that order, with an empty string for an
    // attribute that the tag lacks.
    std::vector<Strings> metas;
    std::vector<std::pair<std::string, int>> sounds;
    TParseHandlers handlers;
    handlers.MetaHandler = [&](const std::string& h, const std::string& n, const std::string& c) {
        metas.push_back({h, n, c});
    };
    handlers.SoundHandler = [&](const std::string& src, int loop, bool terminate) {
        EXPECT_FALSE(terminate);
        sounds.push_back({src, loop});
    };
    const TParseResult r =
        Parse("<HEAD><TITLE>A &amp; B</TITLE><BASE HREF=\"http://x/\" TARGET=main>"
              "<META NAME=author CONTENT=\"Jane\"><META HTTP-EQUIV=refresh CONTENT=5></HEAD>"
              "<BGSOUND SRC=a.wav><BGSOUND SRC=b.wav LOOP=3><BGSOUND SRC=c.wav LOOP=INFINITE>"
              "<BGSOUND LOOP=2>text",
              handlers);
    EXPECT_EQ(r.ParsedTitle, U"A & B");
    EXPECT_EQ(r.ParsedBase, U"http://x/");
    EXPECT_EQ(r.ParsedBaseTarget, U"main");
    EXPECT_EQ(metas, (std::vector<Strings>{{"", "author", "Jane"}, {"refresh", "", "5"}}));
    // Without LOOP a sound plays once, and INFINITE is passed as 0. The fourth BGSOUND has no SRC
    // and makes no call.
    EXPECT_EQ(sounds,
              (std::vector<std::pair<std::string, int>>{{"a.wav", 1}, {"b.wav", 3}, {"c.wav", 0}}));
}

TEST_F(Body, ScriptsWithAndWithoutAHandler) {
    // With no handler the script is skipped whole: the tag inside its string neither shows nor
    // changes the font.
    Parse("a<SCRIPT><!-- document.write('x<b>') --></SCRIPT>b");
    EXPECT_EQ(AllText(), U"ab\n");
    std::vector<std::pair<std::string, std::string>> scripts;
    Doc.Clear();
    Doc.ScriptHandler = [&](const std::string& language, const std::string& script) {
        scripts.push_back({language, script});
    };
    Parse("<SCRIPT LANGUAGE=JavaScript>\n<!--\nvar a = 1 < 2;\n// --></SCRIPT>after");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].first, "JavaScript");
    // The handler gets the script as written, comment marks included, except that each line end
    // becomes CR LF. The "<" in "1 < 2" does not start a tag.
    EXPECT_EQ(scripts[0].second, "\r\n<!--\r\nvar a = 1 < 2;\r\n// -->");
    EXPECT_EQ(scripts[0].second.c_str()[scripts[0].second.size()], '\0');
    EXPECT_EQ(AllText(), U"after\n");
}

TEST_F(Body, UnterminatedCommentsKeepWhatWasBuilt) {
    // The exception skips the layout inside Parse(), so the builder is called directly and
    // Layout() follows by hand.
    EXPECT_THROW(ParseHtmlBuffer(Doc, Anchors, "shown<P>also<B><!-- open"), EParseError);
    Layout();
    EXPECT_EQ(AllText(), U"shown\n\nalso\n");
    // A file keeps the same and ends normally.
    const auto path = std::filesystem::temp_directory_path() /
                      ("lectorn-open-comment-" + std::to_string(::getpid()) + ".htm");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // parser opens the file.
    std::ofstream(path) << "shown<B><!-- open";
    Doc.Clear();
    EXPECT_NO_THROW(ParseHtmlFile(Doc, Anchors, path.string()));
    Layout();
    EXPECT_EQ(AllText(), U"shown\n");
    std::filesystem::remove(path);
    // A missing file is an error of its own kind, not an empty document.
    EXPECT_THROW(ParseHtmlFile(Doc, Anchors, path.string()), EInOutError);
}

TEST_F(Body, TextReadBeforeAnUnterminatedCommentIsKept) {
    // Text still being read when the input ends inside a comment: in a run, after a run of
    // its paragraph, in preformatted text.
    const struct {
        const char* Html;
        std::u32string Text;
    } cases[] = {
        {"Hello world <!-- open", U"Hello world \n"},
        {"Hello <B>bold <!-- open", U"Hello bold \n"},
        {"<P>First<P>Second<!-- open", U"First\n\nSecond\n"},
        {"<PRE>one\ntwo <!-- open", U"one\ntwo \n"},
    };
    // In each case the text up to the comment must come out, with the blank before it kept: "Hello
    // world " still ends in a space.
    for (const auto& c : cases) {
        Doc.Clear();
        EXPECT_THROW(ParseHtmlBuffer(Doc, Anchors, c.Html), EParseError) << c.Html;
        Layout();
        EXPECT_EQ(ToUtf8(AllText()), ToUtf8(c.Text)) << c.Html;
    }
    Doc.Clear();
    // Plain text also stops at the open comment, but ends normally instead of throwing.
    EXPECT_NO_THROW(ParseTextBuffer(Doc, Anchors, "plain one\nplain two <!-- open"));
    Layout();
    EXPECT_EQ(ToUtf8(AllText()), "plain one\nplain two \n");
}

TEST_F(Body, SubscriptsAndSuperscripts) {
    Parse("x<SUB>2</SUB>y<SUP>3</SUP>");
    const TSection* s = Sections()[0];
    int index;
    // In "x2y3" the shift is 1 for the subscript at index 1, 0 for y and 2 for the superscript at
    // index 3. The 12pt font drops to 9pt in the subscript.
    EXPECT_EQ(s->FontRuns.RunAtIndex(1, index)->RunScriptShift, 1);
    EXPECT_EQ(s->FontRuns.RunAtIndex(1, index)->RunFont.BaseSize, 9);
    EXPECT_EQ(s->FontRuns.RunAtIndex(2, index)->RunScriptShift, 0);
    EXPECT_EQ(s->FontRuns.RunAtIndex(3, index)->RunScriptShift, 2);
}

} // namespace
} // namespace lectorn
