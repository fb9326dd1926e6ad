// Books as they are published today: style sheets never shown and applied to what the
// engine draws, XML forms read as their HTML equivalents, declared and wide character sets.
#include "build_helpers.h"
#include "testdata.h"

#include "golden_picture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

using test::BuildFixture;
using test::Strings;

// Adds two helpers to the fixture: one finds the font a piece of text is drawn in, the other
// parses a book with the book's styles on or off and returns its visible blocks.
class Styles : public BuildFixture {
protected:
    // Takes the first section that contains the text and asks its font runs for the character
    // offset places after the match. The reference points into the document, so it must be used
    // before Doc is cleared.
    const TMyFont& FontAt(std::u32string_view text, int offset = 0) {
        for (const TSection* s : Sections()) {
            const std::size_t at = s->Chars.str().find(text);
            if (at != std::u32string::npos) {
                int index;
                return s->FontRuns.RunAtIndex(int(at) + offset, index)->RunFont;
            }
        }
        // ADD_FAILURE does not stop the test, so there has to be a font to return; it is static
        // because the caller gets a reference.
        ADD_FAILURE() << "no text " << ToUtf8(text);
        static TMyFont none;
        return none;
    }
    Strings VisibleWithStyles(std::string_view html, bool useStyles) {
        // Called in loops on one fixture, so the blocks and anchors of the book before have to go
        // first.
        Doc.Clear();
        Anchors.clear();
        TParseHandlers h;
        h.UseBookStyles = useStyles;
        Parse(html, h);
        return Visible();
    }
};

TEST_F(Styles, SheetsAndXmlMarkupAreNeverShown) {
    // Sheets come bare, in HTML comments, in CDATA and as an empty XML element. The PHP
    // instruction in the middle of a word must not split the section, or two blocks would show in
    // place of 'Text'.
    const char* kBooks[] = {
        "<style>h1{color:red}</style>Text",
        "<STYLE type=\"text/css\" media=screen><!-- p { x: y } --></STYLE>Text",
        "<style><!--\np > a { }\n--></style>Text",
        "<style>\n/*<![CDATA[*/ p { a: b } /*]]>*/\n</style>Text",
        "<style><![CDATA[ p > a { } ]]></style>Text",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html><style/>Text",
        "<style>a</STYLE >Text",
        "Te<?php echo 1 ?>xt",
        "<style>p{}</style><style>q{}</style><span style=\"color:red\">Text",
    };
    // Switching the styles off stops a sheet from being applied, but its text must stay out of
    // sight all the same.
    for (bool useStyles : {true, false})
        for (const char* book : kBooks)
            EXPECT_EQ(VisibleWithStyles(book, useStyles), Strings{"TSection 'Text'"}) << book;
    // The end tag of a sheet inside a hidden element must not end the hiding: gone comes after it
    // and still does not show.
    EXPECT_EQ(VisibleWithStyles("<div style='display:none'><style>x{}</style>gone</div>Text", true),
              Strings{"TSection 'Text'"});
    // A sheet or an instruction the book ends in ends the book.
    EXPECT_EQ(VisibleWithStyles("Text<style>p{", true), Strings{"TSection 'Text'"});
    EXPECT_EQ(VisibleWithStyles("Text<?xml", true), Strings{"TSection 'Text'"});
}

TEST_F(Styles, XhtmlFormsReadAsHtml) {
    // The slash in p, br and hr changes nothing. In a CDATA section tags and ampersands are plain
    // text, so the i tags show as typed, while the conditional marks around x vanish and x joins
    // the word before them.
    Parse("<p/>a<br/>b<br />c<hr/>d &apos;e&apos;<p>CDATA <![CDATA[a < b & <i>c</i>]]> end"
          "<![if !supportLists]>x<![endif]>");
    EXPECT_EQ(Visible(), (Strings{"TParagraphSpace", "TSection 'a'", "TSection 'b'", "TSection 'c'",
                                  "THorzLine", "TSection 'd 'e''", "TParagraphSpace",
                                  "TSection 'CDATA a < b & <i>c</i> endx'"}));
}

TEST_F(Styles, ClassesSelectFonts) {
    // The first paragraph carries two classes in the other order than the sheet names them, and
    // p.b applies only because the element is a P.
    Parse("<style>.it { font-style: italic } p.b { font-weight: bold }"
          " .u { text-decoration: underline } a { text-decoration: none }"
          " .big { font-size: 150% } .fix { font-family: monospace } .red { color: #f00 }"
          "</style>"
          "<p class=\"b it\">both <span class=it>nested</span></p>"
          "<p>plain <span class='big red'>big</span> <span class=u>under</span>"
          " <span class=fix>fixed</span> <a href=x.htm>link</a> after");
    EXPECT_EQ(FontAt(U"both").Style(), fsBold | fsItalic);
    // The span adds italic and inherits bold from its paragraph.
    EXPECT_EQ(FontAt(U"nested").Style(), fsBold | fsItalic);
    EXPECT_EQ(FontAt(U"plain").Style(), 0);
    // 150% of the 12 point default is 18.
    EXPECT_EQ(FontAt(U"big").BaseSize, 18);
    // Colours from a sheet carry the palette flag, so the expected value needs it as well.
    EXPECT_EQ(FontAt(U"big").Color(), RGB(255, 0, 0) | kPaletteRelative);
    EXPECT_EQ(FontAt(U"under").Style(), fsUnderline);
    EXPECT_TRUE(FontAt(U"fixed").Fixed);
    EXPECT_EQ(FontAt(U"fixed").Name(), "Courier New");
    EXPECT_EQ(FontAt(U"link").Style(), 0);     // the sheet takes the underline away
    // Offset 1 reads the font at the f, one character into the word.
    EXPECT_EQ(FontAt(U"after", 1).Style(), 0); // and every style ends with its element
    EXPECT_EQ(FontAt(U"after", 1).BaseSize, 12);
}

TEST_F(Styles, ElementsOnOnePathShareAStyleAndOnlyThey) {
    Parse("<body><div><style>.a p { font-style: italic } div p { font-weight: bold }</style>"
          "<div class=a><p>x</p><p>x2</p></div><div class=b><p>y</p></div>"
          "<div class=a><p style='font-weight: normal'>z</p><p>w</p></div>"
          "<style>.b p { font-style: italic }</style><div class=b><p>v</p></div>");
    EXPECT_EQ(FontAt(U"x").Style(), fsBold | fsItalic);
    EXPECT_EQ(FontAt(U"x2").Style(), fsBold | fsItalic);
    EXPECT_EQ(FontAt(U"y").Style(), fsBold); // a DIV opened before the sheet counts too
    EXPECT_EQ(FontAt(U"z").Style(), fsItalic);
    EXPECT_EQ(FontAt(U"w").Style(), fsBold | fsItalic);
    EXPECT_EQ(FontAt(U"v").Style(), fsBold | fsItalic); // a later sheet is seen

    // Classes no sheet names yet share a path; a later sheet naming one sets them apart,
    // and what the open elements applied is still undone where they end.
    Doc.Clear();
    Parse("<style>div { font-weight: bold }</style><div class=a>w<p>x</p>"
          "<style>.a p { font-style: italic }</style><p>y</p></div>after"
          "<div class=b><p>z</p></div>");
    EXPECT_EQ(FontAt(U"x").Style(), fsBold);
    EXPECT_EQ(FontAt(U"y").Style(), fsBold | fsItalic);
    EXPECT_EQ(FontAt(U"after").Style(), 0);
    EXPECT_EQ(FontAt(U"z").Style(), fsBold);
}

// An element like its earlier sibling takes what the sibling found: each case checks that
// what tells the two apart still does.
TEST_F(Styles, SiblingsShareOnlyWhatTheSheetsGiveBoth) {
    const struct {
        const char* Book;
        const char32_t* Text;
        TFontStyles Style;
    } kCases[] = {
        // A sheet between two siblings: the second sees it, with or without new names.
        {"<style>p{font-weight:bold}</style><div><p>a</p><style>div p{font-style:italic}</style>"
         "<p>b</p></div>",
         U"b", fsBold | fsItalic},
        {"<style>p{font-weight:bold}</style><div><p>a</p><style>.x{font-style:italic}</style>"
         "<p class=x>b</p><p>c</p></div>",
         U"c", fsBold},
        // Six headings share one symbol, not a style.
        {"<style>h1{font-style:italic} h2{font-weight:bold}</style><h1>a</h1><h2>b</h2>", U"b",
         fsBold},
        // A STYLE attribute the engine draws something of is the element's own.
        {"<style>i{font-weight:bold}</style><p><i>a</i><i style='font-weight:normal'>b</i>"
         "<i>c</i>",
         U"b", fsItalic},
        {"<style>i{font-weight:bold}</style><p><i style='height:1em'>a</i>"
         "<i style='height:1em'>b</i>",
         U"b", fsBold | fsItalic},
        {"<style>p i{font-weight:bold}</style><p><i>a</i><i class=x>b</i><i id=y>c</i><i>d</i>",
         U"d", fsBold | fsItalic},
    };
    for (const auto& c : kCases) {
        Doc.Clear();
        Parse(c.Book);
        EXPECT_EQ(FontAt(c.Text).Style(), c.Style) << c.Book;
    }
    // A void element like its sibling is hidden like it.
    EXPECT_EQ(VisibleWithStyles("<style>img{display:none}</style><p>a<img src=x.png>b<img "
                                "src=y.png>c<br>d<br>e",
                                true),
              (Strings{"TParagraphSpace", "TSection 'abc'", "TSection 'd'", "TSection 'e'"}));
}

TEST_F(Styles, AttributesAreTheWeakestRule) {
    // Each ALIGN names another side than the rule that must win. T and R follow the sheet against
    // their attributes, and L follows its style attribute against both the sheet and ALIGN.
    Parse("<style>h1 { text-align: center } p { text-align: right }</style>"
          "<h1 align=left>T</h1><p align=center>R<p style='text-align:left' align=right>L"
          "<div style='text-align:center'><p>inherited</div><p>after");
    EXPECT_EQ(Find(U"T")->Justify, TJustify::Centre);
    EXPECT_EQ(Find(U"R")->Justify, TJustify::Right);
    EXPECT_EQ(Find(U"L")->Justify, TJustify::Left);
    EXPECT_EQ(Find(U"inherited")->Justify, TJustify::Right); // p's own rule, over the DIV's
    EXPECT_EQ(Find(U"after")->Justify, TJustify::Right);
}

TEST_F(Styles, HiddenElementsEndWhereTheirElementEnds) {
    // A hidden P leaves no paragraph space either, so the second case shows one space and not two.
    // In the nested DIVs the inner end tag must not end the hiding, or y would show. BR and IMG
    // have no end tag, so their hiding covers nothing that follows, and a hidden BR does not break
    // the line.
    const struct {
        const char* Book;
        Strings Shown;
    } kCases[] = {
        {"A <span class=pagenum>[5]</span>B", {"TSection 'A B'"}},
        // The P's end tag is left out: the next block ends it.
        {"<p class=pagenum>gone<p>kept", {"TParagraphSpace", "TSection 'kept'"}},
        // A span never closed ends with the DIV around it.
        {"<div><span class=pagenum>gone</div>kept", {"TSection 'kept'"}},
        {"<div class=pagenum><div>x</div>y</div>z", {"TSection 'z'"}},
        {"a<br class=pagenum>b<img class=pagenum src=x.png>c", {"TSection 'abc'"}},
    };
    for (const auto& c : kCases) {
        // The same sheet goes in front of each book, so the cases hold only the markup that
        // matters.
        const std::string book = std::string("<style>.pagenum { display: none }</style>") + c.Book;
        EXPECT_EQ(VisibleWithStyles(book, true), c.Shown) << c.Book;
    }
    // Without the book's styles all of it shows.
    EXPECT_EQ(
        VisibleWithStyles("<style>.h{display:none}</style>A <span class=h>[5]</span>B", false),
        Strings{"TSection 'A [5]B'"});
}

TEST_F(Styles, MarginsIndentAndBlocksBreakLines) {
    // i0 has no rule, so its text stands where the two DIVs put it.
    Parse("<style>.poem { margin-left: 10% } .i2 { display: block; margin-left: 2em }"
          " .stanza { margin: 0 }</style>"
          "<div class=poem><div class=stanza><span class=i0>One,</span>"
          "<span class=i2>two,</span><span>three</span></div></div>after");
    EXPECT_EQ(Find(U"One,")->Level, 2);
    // The 2em margin adds one level to the 2 of the DIVs, and the level goes away again with the
    // span, before three.
    EXPECT_EQ(Find(U"two,")->Level, 3);
    EXPECT_EQ(Find(U"three")->Level, 2);
    EXPECT_EQ(Find(U"after")->Level, 0);

    // Margins in margins stop somewhere: the text keeps a width to wrap in.
    Doc.Clear();
    // Each DIV's margin would add to the one around it; 60 of them reach the bound of 16 levels
    // long before the text.
    std::string deep = "<style>div { margin-left: 5em }</style>";
    for (int i = 0; i < 60; ++i)
        deep += "<div>";
    Parse(deep + "deep");
    EXPECT_EQ(Find(U"deep")->Level, 16);
}

TEST_F(Styles, WhiteSpacePreReadsAsPre) {
    // The inner DIV joins e and f to the line of c and d. Only the outer end tag leaves the
    // preformatted state, so g is an ordinary section again, as j is after the styled P.
    Parse("<style>.verse { white-space: pre }</style>"
          "<div class=verse>a  b\n  c <i>d</i><div>e</div>f</div>g"
          "<p style='white-space:pre'>h  i</p>j");
    // Inside, tags do what they do in PRE (a DIV breaks nothing); a DIV inside does not end
    // the outer one.
    EXPECT_EQ(Visible(), (Strings{"TPreFormated 'a  b'", "TPreFormated '  c def'", "TSection 'g'",
                                  "TPreFormated 'h  i'", "TSection 'j'"}));
}

TEST_F(Styles, FirstLinesIndentAlsoWhenPlannedAhead) {
    // Centred paragraphs take the indent too, since the rule for P matches them as well; the two
    // kinds alternate so that both go through each way of breaking lines.
    std::string book = "<style>p { text-indent: 3em } .c { text-align: center }</style>";
    for (int i = 0; i < 40; ++i)
        book += "<p>A paragraph long enough to wrap onto a second line at this width, twice"
                " over: its first line alone starts further in.<p class=c>centred";
    Parse(book);
    const TSection* p = Sections()[0];
    // The second line is read below, so a paragraph that did not wrap must stop the test here.
    ASSERT_GE(p->LineList.size(), 2u);
    // 3 times 12 is 36 points, which at 96 pixels to the inch makes 48 pixels.
    EXPECT_EQ(p->LineList[0].LineIndent, 48); // 3em of 12 points
    EXPECT_EQ(p->LineList[1].LineIndent, 0);
    const std::string fitted = DumpLayout(Doc);
    // The dump taken before is the reference: a threshold of 0 may change how the lines are worked
    // out, but not where a single one ends up.
    Doc.LinePlanningThreshold = 0;
    Layout();
    EXPECT_EQ(DumpLayout(Doc), fitted);
}

TEST_F(Styles, TableCellsTakeTheirBackground) {
    // One cell gets its colour through a class and background-color, the other through its element
    // name and the background shorthand. The plain cell between them matches neither rule.
    Parse("<style>td.x { background-color: #ff0000 } th { background: rgb(0, 0, 255) }</style>"
          "<table><tr><td class=x>red cell<td>plain cell<th>blue</table>");
    // The bitmap is as wide as the width given to Draw. It is filled with the document's
    // background first, so that red and blue can only come from the cells.
    TBitmap shot(600, 60);
    shot.Fill(Doc.Background);
    TCanvas c(shot);
    Doc.Draw(c, TPaintArea::Whole({0, 0, 600, 60}), 600, 0, 0);
    int red = 0, blue = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 600; ++x) {
            // The comparison yields 0 or 1, so the sums count pixels of exactly this colour.
            red += shot.Pixel(x, y) == RGB(255, 0, 0);
            blue += shot.Pixel(x, y) == RGB(0, 0, 255);
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

TEST_F(Styles, SheetsForOtherMediaDoNotApply) {
    const struct {
        const char* Media;
        TJustify Justify;
    } kCases[] = {
        {"", TJustify::Centre},
        {" media=screen", TJustify::Centre},
        {" media='screen, print'", TJustify::Centre},
        {" MEDIA=\"All\"", TJustify::Centre},
        {" media=print", TJustify::Left},
        {" media='print, braille'", TJustify::Left},
    };
    for (const auto& c : kCases) {
        Doc.Clear();
        Parse(std::string("<style") + c.Media + ">p { text-align: center }</style><p>T");
        ASSERT_NE(Find(U"T"), nullptr) << c.Media;
        EXPECT_EQ(Find(U"T")->Justify, c.Justify) << c.Media;
    }
}

// A body rule gives a book its body properties whether or not it has a BODY tag (today's
// books often have none): the body opens where the content begins.
TEST_F(Styles, BodyRulesApplyWithoutABodyTag) {
    const std::string sheet = "<style>body { background-color: #faebd0; color: #800000;"
                              " text-align: right; margin-left: 10% }"
                              " body > p { font-weight: bold }</style>";
    struct TSeen {
        TColor Background, Color;
        TJustify Justify;
        int Level;
        TFontStyles Style;
        bool operator==(const TSeen&) const = default;
    };
    auto seen = [&](const std::string& book) {
        Doc.Clear();
        Parse(book);
        const TSection* text = Find(U"text");
        if (!text) {
            ADD_FAILURE() << book;
            return TSeen{};
        }
        return TSeen{Doc.Background, FontAt(U"text").Color(), text->Justify, text->Level,
                     FontAt(U"text").Style()};
    };
    const TSeen withBody = seen(sheet + "<body><p>text");
    EXPECT_EQ(withBody.Background, RGB(0xfa, 0xeb, 0xd0) | kPaletteRelative);
    EXPECT_EQ(withBody.Color, RGB(0x80, 0, 0) | kPaletteRelative);
    EXPECT_EQ(withBody.Justify, TJustify::Right);
    EXPECT_GT(withBody.Level, 0);
    EXPECT_EQ(withBody.Style, fsBold);
    for (const std::string& book :
         {"<html><head>" + sheet + "</head><p>text", sheet + "<p>text",
          "<html><head><title>t</title>" + sheet + "<p>text", sheet + "<p>text<body>"})
        EXPECT_EQ(seen(book), withBody) << book;
    // A BODY tag after the content began opens no second body: its margin is not added again.
    Parse(sheet + "<p>text<body><p>more");
    EXPECT_EQ(Find(U"more")->Level, withBody.Level);
}

TEST_F(Styles, BodyBackgroundAndLinkedSheets) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lectorn-css-" + std::to_string(getpid()));
    fs::create_directories(dir / "css");
    std::ofstream(dir / "css" / "book.css") << "body { background-color: #102030 }\n"
                                               ".c { text-align: center }";
    std::ofstream(dir / "print.css") << ".c { text-align: right } .r { text-align: left }";
    std::ofstream(dir / "both.css") << ".r { text-align: right }";
    std::ofstream(dir / "late.css") << ".l { text-align: right }";
    std::ofstream(dir / "book.htm")
        << "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/book.css?v=1\">"
           "<link rel=\"alternate stylesheet\" href=\"other.css\">"
           "<link rel=stylesheet href=\"missing.css\">"
           "<link rel=stylesheet href=both.css media=\"screen, print\">"
           "<link rel=stylesheet href=print.css media=print>"
           "<body><p class=c>centred<p class=r>right"
           // Sheets linked in the body, one after another, are read too.
           "<div><link rel=stylesheet href=missing.css><link rel=stylesheet href=late.css>"
           "<p class=l>late</div>";
    ParseHtmlFile(Doc, Anchors, (dir / "book.htm").string());
    fs::remove_all(dir);
    EXPECT_EQ(Doc.Background, RGB(0x10, 0x20, 0x30) | kPaletteRelative);
    ASSERT_NE(Find(U"centred"), nullptr);
    EXPECT_EQ(Find(U"centred")->Justify, TJustify::Centre);
    ASSERT_NE(Find(U"right"), nullptr);
    EXPECT_EQ(Find(U"right")->Justify, TJustify::Right);
    ASSERT_NE(Find(U"late"), nullptr);
    EXPECT_EQ(Find(U"late")->Justify, TJustify::Right);
}

TEST_F(Styles, WideAndDeclaredCharacterSets) {
    // Encodes text as UTF-16 behind a byte order mark. U+041C becomes 04 1C in big endian and 1C
    // 04 in little endian. The loop runs over code units, so a character beyond U+FFFF goes out as
    // its two surrogates, each with its own bytes in order.
    auto wide = [](std::u16string_view text, bool big) {
        std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            const char hi = char(c >> 8), lo = char(c & 0xFF);
            out += big ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    // The mark of little endian UTF-32 begins with the one of UTF-16, so the longer must be tried
    // first. That case needs its length of 20, five units of four bytes, because the string holds
    // zero bytes. The literal before d is split because the hex escape would otherwise take the d
    // as a digit.
    const struct {
        std::string Bytes;
        std::u32string Text;
    } kCases[] = {
        {wide(u"<p>Gr\u00FC\u00DFe \u041C\u0438\u0440 \U0001F600", false),
         U"Gr\u00FC\u00DFe \u041C\u0438\u0440 \U0001F600"},
        {wide(u"<b>\u03A9</b>", true), U"\u03A9"},
        {std::string("\xFF\xFE\0\0<\0\0\0p\0\0\0>\0\0\0\xA9\0\0\0", 20), U"\u00A9"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
         "\xCF\xF0\xE8\xE2\xE5\xF2",
         U"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"<META charset='KOI8-R'>\xF0\xD2\xC9\xD7\xC5\xD4",
         U"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"<meta charset=iso-8859-7>\xC1\xE8", U"\u0391\u03B8"},
        {"<meta charset=iso-8859-2>\xA3\xF3"
         "d\xBC",
         U"\u0141\u00F3d\u017A"},
        // UTF-8 bytes read as UTF-8 whatever is declared; a declared UTF-8 over other bytes
        // leaves them to the viewer's character set.
        {"<meta charset=windows-1251>\xC3\xA9", U"\u00E9"},
        {"<meta charset=utf-8>\xE9t\xE9", U"\u00E9t\u00E9"},
        {"<meta charset=x-unknown>\xE9", U"\u00E9"},
    };
    for (const auto& c : kCases) {
        Doc.Clear();
        Parse(c.Bytes);
        // The META must leave no block of its own, and the section read next must exist.
        ASSERT_EQ(Sections().size(), 1u) << c.Bytes;
        EXPECT_EQ(Sections()[0]->Chars.str(), c.Text) << c.Bytes;
    }
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// Reads whole books from the test data folder that the build passes in as LECTORN_TESTDATA.
class TodaysBooks : public test::BuildFixture {};

// The first screens of the HTML books people download today hold no style sheet text and no
// XML declaration; their headings sit where the sheet puts them.
TEST_F(TodaysBooks, ShowNoStyleSheetText) {
    LECTORN_NEEDS_TESTDATA();
    namespace fs = std::filesystem;
    const fs::path root(test::TestDataDir());
    std::vector<fs::path> books;
    for (const char* dir : {"books", "html/html-gutenberg"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file() && (ext == ".htm" || ext == ".html"))
                books.push_back(it->path());
        }
    }
    ASSERT_GE(books.size(), 10u) << "test data missing";
    for (const fs::path& book : books) {
        Doc.Clear();
        Anchors.clear();
        ParseHtmlFile(Doc, Anchors, book.string());
        Layout();
        const std::u32string firstScreens = AllText().substr(0, 6000);
        EXPECT_EQ(firstScreens.find(U'{'), std::u32string::npos) << book;
        EXPECT_EQ(firstScreens.find(U"<?xml"), std::u32string::npos) << book;
        // Huck Finn has no BODY tag; its sheet's body rule holds all the same.
        if (book.filename() == "76-h.htm") {
            EXPECT_EQ(Doc.Background, RGB(0xfa, 0xeb, 0xd0) | kPaletteRelative);
        }
        if (book.filename() == "moby-dick_2701-h.htm") {
            const TSection* title = Find(U"MOBY-DICK;");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->Justify, TJustify::Centre);
        }
    }
}

// Moby Dick's title page, centred by its sheet, as a reader sees it.
TEST_F(TodaysBooks, MobyDicksTitleLooksAsReviewed) {
    LECTORN_NEEDS_TESTDATA();
    ParseHtmlFile(Doc, Anchors, test::TestData("books/moby-dick_2701-h.htm"));
    Layout(800);
    const TSection* title = Find(U"MOBY-DICK;");
    ASSERT_NE(title, nullptr);
    TBitmap shot(800, 300);
    shot.Fill(Doc.Background);
    Doc.SetViewTop(title->DocTop - 40);
    TCanvas c(shot);
    Doc.Draw(c, TPaintArea::Whole({0, 0, 800, 300}), 800, 0, 0);
    test::ExpectLooksLike(shot, "moby-dick-title");
}

} // namespace
} // namespace lectorn
