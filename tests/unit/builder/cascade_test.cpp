// The builder applies each element's computed style and restores the one before it when the
// element ends; the reader's own declarations outweigh the book's.
#include "build_helpers.h"

namespace lectorn {
namespace {

class Cascade : public test::BuildFixture {
protected:
    const TRunFont& FontOf(std::u32string_view text) {
        for (const TSection* s : Sections())
            if (const std::size_t at = s->Chars.str().find(text); at != std::u32string::npos) {
                int index;
                return s->FontRuns.RunAtIndex(int(at), index)->RunFont;
            }
        ADD_FAILURE() << "no text " << ToUtf8(text);
        return TFontSet::Intern(TMyFont());
    }
    void ParseWith(std::string_view html, const char* readerStyle, bool bookStyles = true) {
        Doc.Clear();
        Anchors.clear();
        TParseHandlers h;
        h.ReaderStyle = readerStyle;
        h.UseBookStyles = bookStyles;
        Parse(html, h);
    }
};

TEST_F(Cascade, TheReadersStyleOutweighsTheBooks) {
    const char* kBook = "<style>p { color: red !important; text-align: center }</style>"
                        "<p style='color: blue !important'>inline<p>sheet<h2>heading</h2>";
    for (bool bookStyles : {true, false}) {
        ParseWith(kBook, "color: #00ff00; font-weight: normal", bookStyles);
        for (const char32_t* text : {U"inline", U"sheet", U"heading"}) {
            EXPECT_EQ(FontOf(text).Color(), RGB(0, 255, 0) | kPaletteRelative) << bookStyles;
            EXPECT_EQ(FontOf(text).Style(), 0) << bookStyles; // a heading's bold too
        }
        // What the reader leaves alone is the book's, when its styles are used.
        EXPECT_EQ(Find(U"sheet")->Justify, bookStyles ? TJustify::Centre : TJustify::Left);
        EXPECT_EQ(FontOf(U"heading").BaseSize, 18);
        // The sheet stays hidden either way.
        EXPECT_EQ(AllText().find(U'{'), std::u32string::npos);
    }
}

TEST_F(Cascade, AnElementsEndRestoresTheStyleBeforeIt) {
    Parse("<style>.a { text-align: right; margin-left: 3em; color: #ff0000; text-indent: 2em }"
          " .b { font-size: 200%; text-align: center }</style>"
          "<p>before<div class=a>in a<div class=b>in b</div>a again<p>still a</div><p>after");
    const TSection* before = Find(U"before");
    const TSection* after = Find(U"after");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->Justify, before->Justify);
    EXPECT_EQ(after->Level, before->Level);
    EXPECT_EQ(after->FirstLineIndent, 0);
    EXPECT_EQ(FontOf(U"after").Color(), FontOf(U"before").Color());
    EXPECT_EQ(FontOf(U"after").BaseSize, 12);
    // Inside, an element's style is over its parent's and ends with it.
    EXPECT_EQ(Find(U"in a")->Justify, TJustify::Right);
    EXPECT_EQ(Find(U"in a")->FirstLineIndent, 32);
    EXPECT_EQ(Find(U"in b")->Justify, TJustify::Centre);
    EXPECT_EQ(FontOf(U"in b").BaseSize, 24);
    EXPECT_EQ(FontOf(U"in b").Color(), RGB(255, 0, 0) | kPaletteRelative);
    EXPECT_EQ(Find(U"a again")->Justify, TJustify::Right);
    EXPECT_EQ(FontOf(U"a again").BaseSize, 12);
    EXPECT_EQ(Find(U"still a")->Level, Find(U"in a")->Level);
    EXPECT_GT(Find(U"still a")->Level, before->Level);
}

// line-height: a number of the font size, shared above and below each line's text.
TEST_F(Cascade, LineHeightSetsTheLinePitch) {
    const std::string kText = "A paragraph long enough to wrap onto a second line at this width, "
                              "and on to a third one.";
    const struct {
        const char* Style;
        int Pitch, Descent; // the 16-pixel font's own lines: 18 high, 3 below the baseline
    } kCases[] = {
        {"", 18, 3},
        {"line-height: 1", 16, 2},
        {"line-height: 1.5", 24, 6},
        {"line-height: 2", 32, 10},
        {"line-height: 30px", 30, 9},
    };
    for (const auto& c : kCases) {
        Doc.Clear();
        Parse(std::string("<style>p { ") + c.Style + " }</style><p>" + kText);
        Layout(200);
        const TSection* p = Sections()[0];
        ASSERT_GE(p->LineList.size(), 3u) << c.Style;
        for (const LineRec& line : p->LineList) {
            EXPECT_EQ(line.BandHeight, c.Pitch) << c.Style;
            EXPECT_EQ(line.Descent, c.Descent) << c.Style;
        }
        EXPECT_EQ(p->LineList[2].Top - p->LineList[1].Top, c.Pitch) << c.Style;
    }
    // The reader's line spacing reaches every paragraph, headings, list items and
    // preformatted lines too, over the book's.
    ParseWith("<style>p { line-height: 1 }</style><h2>Title</h2><p>text<ul><li>item</ul>"
              "<pre>code</pre>",
              "line-height: 2");
    for (const char32_t* text : {U"Title", U"text", U"item", U"code"}) {
        const TSection* s = Find(text);
        ASSERT_TRUE(s) << ToUtf8(text);
        EXPECT_EQ(s->LineHeight, TLineHeight::Factor(2)) << ToUtf8(text);
        EXPECT_EQ(s->LineList[0].BandHeight, 2 * s->FontRuns[0]->RunFont.PixelSize())
            << ToUtf8(text);
    }
    // After an element, the line height before it.
    Doc.Clear();
    Parse("<div style='line-height: 3'><p>in</div><p>after");
    EXPECT_EQ(Find(U"in")->LineHeight, TLineHeight::Factor(3));
    EXPECT_TRUE(Find(U"after")->LineHeight.IsNormal());
}

} // namespace
} // namespace lectorn
