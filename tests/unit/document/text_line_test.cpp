// A plain-text line (TTextLine) against the preformatted line it stands for: the same text in
// the same font, built both ways, must lay out, dump, paint and answer every query alike.
#include "doc_helpers.h"

#include "document/run_font.h"
#include "document/text_line.h"
#include "util/sel_text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lectorn {
namespace {

// Texts as a plain-text book has them: blank lines, blanks kept, wide and narrow characters,
// a line too wide to be one preformatted line, an indented one.
std::vector<std::pair<int, std::u32string>> Lines() {
    std::u32string wide;
    for (int i = 0; i < 600; ++i)
        wide += U"Wide WWW ";
    return {{0, U" "},
            {0, U"Chapter 1"},
            {0, U"  two  blanks\tand a tab, and some more words to fill it out"},
            {0, U"\u0412\u043e\u0439\u043d\u0430 \u0438 \u043c\u0438\u0440 caf\u00e9"},
            {0, U"a \U0001F600 beyond the plane"},
            {1, U"indented by a list level"},
            {0, wide},
            {0, U"Last line, with Find me and find ME."}};
}

// A dump with each plain-text line's kind named as a preformatted line's, and how many were.
std::string AsPreformatted(const std::string& dump, int& lines) {
    std::string out;
    lines = 0;
    for (std::size_t at = 0; at < dump.size();) {
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        std::string line = dump.substr(at, end - at);
        const std::size_t kind = line.find_first_not_of(' ');
        if (kind != std::string::npos && line.compare(kind, 10, "TTextLine ") == 0) {
            line.replace(kind, 9, "TPreFormated");
            ++lines;
        }
        out += line;
        if (end < dump.size())
            out += '\n';
        at = end + 1;
    }
    return out;
}

class PlainTextLines : public ::testing::Test {
protected:
    // Old: one TPreFormated per line; New: one TTextLine per line.
    struct TBook : test::DocFixture {
        void TestBody() override {}
        TMyFont PreFont() const {
            TMyFont f;
            f.SetName(Doc.PreFontName);
            f.SetBaseSize(Doc, 10);
            f.Fixed = true;
            return f;
        }
        // A plain-text book's line height is the document's; a preformatted line's its own.
        void Build(bool light, TLineHeight lineHeight = {}) {
            Doc.Clear();
            if (light)
                Doc.TextLineHeight = lineHeight;
            for (const auto& [level, text] : Lines()) {
                if (light) {
                    AddBlock<TTextLine>(level, TFontSet::Intern(PreFont()), text);
                } else {
                    auto pre =
                        std::make_unique<TPreFormated>(level, PreFont(), nullptr, TJustify::Left);
                    pre->AppendText(text);
                    pre->LineHeight = lineHeight;
                    Doc.Add(std::move(pre));
                }
            }
        }
        using test::DocFixture::Canvas;
        using test::DocFixture::Doc;
        using test::DocFixture::DocWidth;
        using test::DocFixture::Height;
        using test::DocFixture::Layout;
        using test::DocFixture::Paint;
    };

    PlainTextLines() {
        Old.Build(false);
        New.Build(true);
    }

    // The two documents dump alike but for the kind of each line, the wrapped one too.
    void ExpectDumpsAlike() {
        int lines = 0;
        EXPECT_EQ(AsPreformatted(DumpLayout(New.Doc), lines), DumpLayout(Old.Doc));
        EXPECT_EQ(lines, int(Lines().size()));
    }

    // Everything a reader sees and asks of the two documents, at one width and scroll.
    void ExpectAlike(int width, int viewTop) {
        SCOPED_TRACE("width " + std::to_string(width) + ", view top " + std::to_string(viewTop));
        Old.Layout(width);
        New.Layout(width);
        ExpectDumpsAlike();
        EXPECT_EQ(New.DocWidth, Old.DocWidth);
        for (std::size_t i = 0; i < Old.Doc.Count(); ++i) {
            const TWidthBounds o = Old.Doc[i]->WidthBounds(Old.Canvas);
            const TWidthBounds n = New.Doc[i]->WidthBounds(New.Canvas);
            EXPECT_EQ(n.Min, o.Min) << i;
            EXPECT_EQ(n.Max, o.Max) << i;
        }
        for (auto [from, to] : {std::pair{0, 0}, {3, 40}, {12, 200}, {50, 5500}}) {
            Old.Doc.SelFrom = New.Doc.SelFrom = from;
            Old.Doc.SelTo = New.Doc.SelTo = to;
            const TBitmap o = Old.Paint(width, 300, viewTop);
            const TBitmap n = New.Paint(width, 300, viewTop);
            int differing = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < width; ++x)
                    differing += o.Pixel(x, y) != n.Pixel(x, y);
            EXPECT_EQ(differing, 0) << "selection " << from << "-" << to;
            EXPECT_EQ(New.Doc.SelectionText(), Old.Doc.SelectionText());
        }
        // A strip, as a line scroll paints it, drawn further right: the lines outside it
        // still note where they start, which the hits below measure from.
        const TBitmap oldStrip = StripPaint(Old, width, viewTop);
        const TBitmap newStrip = StripPaint(New, width, viewTop);
        for (int y = 0; y < 300; y += 3)
            for (int x = 0; x < width; x += 3)
                ASSERT_EQ(oldStrip.Pixel(x, y), newStrip.Pixel(x, y))
                    << "strip, at " << x << "," << y;
        for (int y = -5; y < Old.Height + 20; y += 7)
            for (int x : {-3, 0, 5, 33, 120, 599, 20000}) {
                const auto o = Old.Doc.IndexAtPoint(Old.Canvas, x, y);
                const auto n = New.Doc.IndexAtPoint(New.Canvas, x, y);
                ASSERT_EQ(n.has_value(), o.has_value()) << x << "," << y;
                if (!o)
                    continue;
                EXPECT_EQ(n->Index, o->Index) << x << "," << y;
                EXPECT_EQ(n->CaretX, o->CaretX) << x << "," << y;
                EXPECT_EQ(n->CaretY, o->CaretY) << x << "," << y;
                EXPECT_EQ(n->CaretHeight, o->CaretHeight) << x << "," << y;
                EXPECT_EQ(n->OverText, o->OverText) << x << "," << y;
            }
        // Every 13th cursor, and each block's first, last and next.
        std::vector<int> cursors;
        for (int cursor = -1; cursor <= Old.Doc.IndexCount + 1; cursor += 13)
            cursors.push_back(cursor);
        for (std::size_t i = 0; i < Old.Doc.Count(); ++i)
            for (int k : {0, Old.Doc[i]->IndexCount - 1, Old.Doc[i]->IndexCount})
                cursors.push_back(Old.Doc[i]->CursorStart + k);
        for (int cursor : cursors) {
            const auto o = Old.Doc.IndexToPoint(Old.Canvas, cursor);
            const auto n = New.Doc.IndexToPoint(New.Canvas, cursor);
            ASSERT_EQ(n.has_value(), o.has_value()) << cursor;
            if (o) {
                EXPECT_EQ(n->X, o->X) << cursor;
                EXPECT_EQ(n->Y, o->Y) << cursor;
            }
            const auto oc = Old.Doc.CharAtIndex(cursor);
            const auto nc = New.Doc.CharAtIndex(cursor);
            ASSERT_EQ(nc.has_value(), oc.has_value()) << cursor;
            if (oc) {
                EXPECT_EQ(nc->Char, oc->Char) << cursor;
            }
        }
        for (std::u32string_view what : {U"find me", U"Find", U"\u043c\u0438\u0440", U"WWW "})
            for (bool matchCase : {false, true})
                for (int from : {0, 40, 150, 5000})
                    EXPECT_EQ(New.Doc.SearchFrom(from, what, matchCase),
                              Old.Doc.SearchFrom(from, what, matchCase));
    }

    static TBitmap StripPaint(TBook& book, int width, int viewTop) {
        TBitmap out(width, 300);
        out.Fill(book.Doc.Background);
        book.Doc.SetViewTop(viewTop);
        TCanvas c(out);
        book.Doc.Draw(c, {{0, 40, width, 56}, {0, 0, width, 300}}, width, 7, 0);
        return out;
    }

    TBook Old, New;
};

TEST_F(PlainTextLines, BehaveAsPreformattedLines) {
    // Before any layout the two dump alike too.
    ExpectDumpsAlike();
    ExpectAlike(600, 0);
    ExpectAlike(250, 40);
}

TEST_F(PlainTextLines, FollowTheReadersFontsAndColours) {
    ExpectAlike(600, 0);
    for (auto* book : {&Old, &New})
        book->Doc.SetDefaultFonts("Arial", "Courier New", 20, clNavy, clRed, clYellow);
    ExpectAlike(600, 0);
    // Small enough for the wide line to fit on one line, then large again.
    for (auto* book : {&Old, &New})
        book->Doc.SetDefaultFonts("Arial", "Courier New", 6, clBlack, clBlue, clWhite);
    ExpectAlike(500, 10);
    for (auto* book : {&Old, &New})
        book->Doc.SetDefaultFonts("Arial", "Courier New", 12, clBlack, clBlue, clWhite);
    ExpectAlike(500, 0);
}

TEST_F(PlainTextLines, TakeTheDocumentsLineHeightAsPreformattedLinesTheirOwn) {
    // Looser and tighter than the font's own: the odd pixel of what is added goes below.
    for (const TLineHeight lineHeight :
         {TLineHeight::Factor(1.5), TLineHeight::Factor(2), TLineHeight::Factor(0.8)}) {
        SCOPED_TRACE(lineHeight.Text());
        Old.Build(false, lineHeight);
        New.Build(true, lineHeight);
        ExpectAlike(600, 0);
        ExpectAlike(250, 40);
    }
}

TEST_F(PlainTextLines, KeepMarkerCharactersOutOfTheLightKind) {
    EXPECT_TRUE(TTextLine::Holds(U"plain\ttext"));
    EXPECT_FALSE(TTextLine::Holds(std::u32string(U"a") + kImageMarker));
    EXPECT_FALSE(TTextLine::Holds(std::u32string(1, kControlMarker)));
}

} // namespace
} // namespace lectorn
