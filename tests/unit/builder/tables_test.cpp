// Tables as the builder reads them and as they lay out: the grid and its placeholders, the
// attributes and their caps, column widths, row heights, placement and floats, and the
// queries that pass through the cells.
#include "build_helpers.h"

#include "builder/build_table.h"
#include "document/table.h"
#include "platform/exceptions.h"
#include "unit/document/recording_host.h"

namespace lectorn {
namespace {

using test::Strings;

// The tests read positions and sizes straight after Parse, which leaves the document laid out;
// they call Layout themselves where a certain width matters.
class Tables : public test::BuildFixture {
protected:
    // The n-th table among the document's own blocks.
    ThtmlTable* Table(std::size_t n = 0) const {
        // The count goes down only on blocks that are tables, since n-- is evaluated after the
        // cast has succeeded. Nested tables are not seen here; nullptr means there are too few
        // tables.
        for (const auto& block : Doc)
            if (auto* t = dynamic_cast<ThtmlTable*>(block.get()); t && n-- == 0)
                return t;
        return nullptr;
    }

    // A cell's text: its sections' texts, joined by "/".
    static std::string Text(const TCell& cell) {
        // Empty sections are skipped and leave no stray "/". Nested tables contribute nothing to
        // the text.
        std::string out;
        for (const auto& block : cell)
            if (auto* s = dynamic_cast<const TSection*>(block.get()); s && !s->Chars.empty())
                out.append(out.empty() ? "" : "/").append(ToUtf8(s->Chars.str()));
        return out;
    }

    // Each row as "[text]" per cell and "-" per placeholder.
    static Strings Grid(const ThtmlTable& table) {
        // A row of a cell "a" spanning two columns and a cell "b" reads "[a]-[b]". An empty cell
        // gives "[]", which keeps it apart from a placeholder.
        Strings rows;
        for (const auto& row : table.Rows) {
            std::string r;
            for (const auto& cell : *row)
                if (cell->ColSpan == 0)
                    r += "-";
                else
                    r.append("[").append(Text(cell->Cell)).append("]");
            rows.push_back(r);
        }
        return rows;
    }

    // The first section in a cell of the table whose text is text.
    static const TSection* SectionIn(const ThtmlTable& table, std::u32string_view text) {
        // The whole text must match. Captions and nested tables are not searched, and nullptr is
        // returned when nothing matches.
        for (const auto& row : table.Rows)
            for (const auto& cell : *row)
                for (const auto& block : cell->Cell)
                    if (auto* s = dynamic_cast<const TSection*>(block.get());
                        s && s->Chars.str() == text)
                        return s;
        return nullptr;
    }

    // Placeholders count as columns, so col is the grid column and not the number of the TD in its
    // row. The indices must exist.
    static const TCellObj* CellOf(const ThtmlTable& table, std::size_t row, std::size_t col) {
        return (*table.Rows[row])[col];
    }

    // Looks at the font at the section's first character only, so a later change of style within
    // the section does not show.
    static bool Bold(const TSection& s) {
        int index;
        return (s.FontRuns.RunAtIndex(0, index)->RunFont.Style() & fsBold) != 0;
    }

    // Must stay ahead of Errors, which is bound to one of its members: members are initialised in
    // the order of their declaration.
    test::TRecordingHost Host{Doc};
    std::vector<std::string>& Errors = Host.LayoutErrors;
};

// Rows are compared at the length they really have: a short row is not filled up with
// placeholders, as "[d]" below a row of five objects shows.
TEST_F(Tables, RowsAndCellsWithoutTheirTagsAndTheGridOfSpans) {
    const struct {
        const char* Html;
        Strings Grid;
    } cases[] = {
        {"<TABLE><TD>a<TD>b</TABLE>", {"[a][b]"}},
        {"<TABLE><TR><TD>a<TR><TD>b", {"[a]", "[b]"}},
        {"<TABLE><TR><TD>a</TD></TR>junk<TR><TD>b</TD></TR></TABLE>", {"[a]", "[b]"}},
        // A cell tag ends an unclosed list and still opens the next cell.
        {"<TABLE><TD>a<TD><UL><LI>x<TD>b</TABLE>", {"[a][x][b]"}},
        // COLSPAN 3 beside two cells makes the row five objects long.
        {"<TABLE><TR><TD COLSPAN=3>a<TD>b<TD>c<TR><TD>d</TABLE>", {"[a]--[b][c]", "[d]"}},
        // Rows below a cell spanning rows get a placeholder in its column, also below the
        // placeholders of a cell spanning both ways.
        {"<TABLE><TR><TD ROWSPAN=2>a<TD>b<TR><TD>c</TABLE>", {"[a][b]", "-[c]"}},
        {"<TABLE><TR><TD>a<TD COLSPAN=2 ROWSPAN=2>b<TR><TD>c<TR><TD>d</TABLE>",
         {"[a][b]-", "[c]--", "[d]"}},
        // A placeholder pushed into a later column still spans down.
        {"<TABLE><TR><TD ROWSPAN=2>a<TD>b<TR><TD>c<TD ROWSPAN=2>d<TR><TD>e<TD>f</TABLE>",
         {"[a][b]", "-[c][d]", "[e][f]-"}},
    };
    for (const auto& c : cases) {
        // The cases share one document, so the table of the case before must go, or Table() would
        // find that one first.
        Doc.Clear();
        Parse(c.Html);
        ASSERT_TRUE(Table()) << c.Html;
        EXPECT_EQ(Grid(*Table()), c.Grid) << c.Html;
        EXPECT_TRUE(Errors.empty());
    }
}

// ROWSPAN=9 over two rows becomes 2. The cell's height is then the sum of both rows, and no third
// row is made up for the rest of the span.
TEST_F(Tables, ARowSpanIsCutToTheRowsThereAre) {
    Parse("<TABLE><TR><TD ROWSPAN=9>a<TD>b<TR><TD>c</TABLE>");
    const ThtmlTable& t = *Table();
    EXPECT_EQ(CellOf(t, 0, 0)->RowSpan, 2);
    EXPECT_EQ(CellOf(t, 0, 0)->CellH, t.Rows[0]->RowHeight + t.Rows[1]->RowHeight);
    EXPECT_EQ(Grid(t), Strings({"[a][b]", "-[c]"}));
}

// The stray text becomes a section of its own ahead of the table in the document and does not end
// up in the first cell.
TEST_F(Tables, TextBeforeTheFirstCellShowsAboveTheTable) {
    Parse("<TABLE>text<TR><TD>x</TABLE>after");
    EXPECT_EQ(Visible(), Strings({"TSection 'text'", "ThtmlTable", "TSection 'after'"}));
    EXPECT_EQ(Grid(*Table()), Strings({"[x]"}));
}

TEST_F(Tables, CellsTakeAlignmentFromTheirKindRowAndOwnAttributes) {
    Parse("<TABLE><TR><TH>h<TD>d<TR ALIGN=right VALIGN=bottom><TD>a<TD ALIGN=left "
          "VALIGN=top>b<TH>c<TR><TD VALIGN=baseline>e<TD VALIGN=middle>f<TD VALIGN=x>g</TABLE>");
    const ThtmlTable& t = *Table();
    // The numbers are the enumerators' values: Justify 1 is left, 2 centre and 3 right; VAlign 0
    // is top, 1 middle and 2 bottom. The row's ALIGN=right beats the centring of a TH, as "c"
    // shows, and a cell's own attribute beats the row's, as "b" shows. The third row is back at
    // the defaults, and the unknown VALIGN=x of "g" leaves the middle.
    const struct {
        std::u32string_view Text;
        int Justify;
        bool Bold;
        int VAlign;
    } expected[] = {{U"h", 2, true, 1},  {U"d", 1, false, 1}, {U"a", 3, false, 2},
                    {U"b", 1, false, 0}, {U"c", 3, true, 2},  {U"e", 1, false, 0},
                    {U"f", 1, false, 1}, {U"g", 1, false, 1}};
    std::size_t i = 0;
    for (const auto& row : t.Rows)
        for (const auto& cell : *row) {
            // Guards the array should the parser produce more cells than expected; the check after
            // the loops catches too few.
            ASSERT_LT(i, std::size(expected));
            const auto& e = expected[i++];
            const TSection* s = SectionIn(t, e.Text);
            ASSERT_TRUE(s);
            EXPECT_EQ(int(s->Justify), e.Justify) << ToUtf8(std::u32string(e.Text));
            EXPECT_EQ(Bold(*s), e.Bold) << ToUtf8(std::u32string(e.Text));
            EXPECT_EQ(int(cell->VAlign), e.VAlign) << ToUtf8(std::u32string(e.Text));
        }
    EXPECT_EQ(i, std::size(expected));
}

TEST_F(Tables, TheStateAtTheTableStartIsRestoredAfterIt) {
    Parse("<B><FONT SIZE=7><TABLE><TD>x<FONT SIZE=1><I>y</TABLE>z");
    // The size and style changes inside the cell start a new font run but no new section, so both
    // letters share one. Index 0 is the "x", before those changes.
    const TSection* x = SectionIn(*Table(), U"xy");
    ASSERT_TRUE(x && Find(U"z"));
    EXPECT_FALSE(Bold(*x)); // a TD clears bold
    EXPECT_TRUE(Bold(*Find(U"z")));
    int index;
    const TMyFont& zFont = Find(U"z")->FontRuns.RunAtIndex(0, index)->RunFont;
    // Equality, not just a test of the bold bit: the italic opened in the cell must be gone as
    // well.
    EXPECT_EQ(zFont.Style(), fsBold);
    // "x" still has the size in force when the table started, so the same size on "z" shows that
    // the cell's SIZE=1 did not leak out.
    EXPECT_EQ(zFont.BaseSize, x->FontRuns.RunAtIndex(0, index)->RunFont.BaseSize);
}

TEST_F(Tables, ACaptionGoesAboveCentredOrBelowTheGrid) {
    Parse("<TABLE><CAPTION>top</CAPTION><TD>cell</TABLE>"
          "<TABLE><CAPTION ALIGN=BOTTOM>under</CAPTION><TD>cell</TABLE>");
    const ThtmlTable& above = *Table(0);
    // Two tables in one document, so the positions of the second also depend on the height of the
    // first; each check is therefore relative to its own table's DocTop.
    const ThtmlTable& below = *Table(1);
    EXPECT_TRUE(above.CaptionAbove);
    EXPECT_FALSE(below.CaptionAbove);
    const auto* top = dynamic_cast<const TSection*>(above.Caption.Cell[0]);
    const auto* under = dynamic_cast<const TSection*>(below.Caption.Cell[0]);
    ASSERT_TRUE(top && under);
    EXPECT_EQ(top->Justify, TJustify::Centre);
    EXPECT_EQ(top->DocTop, above.DocTop);
    // The caption pushes the first row down by its height. Below the grid it leaves the rows at
    // the table's top, and just the total height grows.
    EXPECT_EQ(above.Rows[0]->Top, above.DocTop + above.CaptionHeight);
    EXPECT_EQ(below.Rows[0]->Top, below.DocTop);
    EXPECT_EQ(under->DocTop, below.DocTop + below.GridHeight);
    EXPECT_EQ(below.FlowHeight, below.GridHeight + below.CaptionHeight);
}

TEST_F(Tables, AttributesAndTheirCaps) {
    const struct {
        const char* Tag;
        // WidthValue holds pixels, or ten times the percentage: 50% becomes 500. 0 means no usable
        // width, which is also what 150% ends as, although it still counts as a percentage.
        int Spacing, Padding, HSpace, WidthValue;
        bool Percent, Border, Float;
        TJustify Justify;
    } cases[] = {
        {"<TABLE>", 2, 1, 5, 0, false, false, false, TJustify::Left},
        {"<TABLE BORDER=1>", 4, 1, 5, 0, false, true, false, TJustify::Left},
        {"<TABLE BORDER>", 4, 1, 5, 0, false, true, false, TJustify::Left},
        {"<TABLE BORDER=0>", 2, 1, 5, 0, false, false, false, TJustify::Left},
        {"<TABLE BORDER=2 CELLSPACING=0>", 2, 1, 5, 0, false, true, false, TJustify::Left},
        {"<TABLE CELLPADDING=80 CELLSPACING=60 HSPACE=-30>", 40, 50, 20, 0, false, false, false,
         TJustify::Left},
        {"<TABLE CELLPADDING=-3 CELLSPACING=-1 HSPACE=7>", 2, 1, 7, 0, false, false, false,
         TJustify::Left},
        {"<TABLE WIDTH=150%>", 2, 1, 5, 0, true, false, false, TJustify::Left},
        {"<TABLE WIDTH=\"50%\">", 2, 1, 5, 500, true, false, false, TJustify::Left},
        {"<TABLE WIDTH=300>", 2, 1, 5, 300, false, false, false, TJustify::Left},
        {"<TABLE ALIGN=Center>", 2, 1, 5, 0, false, false, false, TJustify::Centre},
        {"<TABLE ALIGN=left>", 2, 1, 5, 0, false, false, true, TJustify::Left},
        {"<TABLE ALIGN=RIGHT>", 2, 1, 5, 0, false, false, true, TJustify::Right},
        {"<TABLE ALIGN=middle>", 2, 1, 5, 0, false, false, false, TJustify::Left},
    };
    // Spacing defaults to 2, or 4 with a border, and padding to 1. Values too large are cut, so 60
    // and 80 become 40 and 50, while negative ones leave the defaults. HSPACE=-30 ends as 20.
    // ALIGN=left and right make the table float, Center only places it, and an unknown keyword
    // does neither.
    for (const auto& c : cases) {
        Doc.Clear();
        Parse(std::string(c.Tag) + "<TD>x</TABLE>");
        const ThtmlTable& t = *Table();
        EXPECT_EQ(t.CellSpacing, c.Spacing) << c.Tag;
        EXPECT_EQ(t.CellPadding, c.Padding) << c.Tag;
        EXPECT_EQ(t.HSpace, c.HSpace) << c.Tag;
        EXPECT_EQ(t.WidthValue, c.WidthValue) << c.Tag;
        EXPECT_EQ(t.PercentWidth, c.Percent) << c.Tag;
        EXPECT_EQ(t.Border, c.Border) << c.Tag;
        EXPECT_EQ(t.Float, c.Float) << c.Tag;
        EXPECT_EQ(t.Justify, c.Justify) << c.Tag;
    }
}

// Builds a table of one row with n cells numbered from 0; extra goes into the first TD only.
// Columns(2, " COLSPAN=2") gives "<TABLE><TR><TD COLSPAN=2>0<TD>1</TABLE>", which is three columns
// wide.
std::string Columns(int n, const char* extra = "") {
    std::string html = "<TABLE><TR>";
    for (int i = 0; i < n; ++i)
        html += "<TD" + std::string(i == 0 ? extra : "") + ">" + std::to_string(i);
    return html + "</TABLE>";
}

TEST_F(Tables, ThirtyColumnsLayOutAndMoreAreDroppedWithTheMessage) {
    Parse("before" + Columns(30) + "after");
    ASSERT_TRUE(Table());
    EXPECT_EQ(Table()->ColCount, 30);
    EXPECT_TRUE(Errors.empty());
    // The spans count, not just the cells: thirty cells with one COLSPAN=2 make 31 columns, one
    // over the limit. The COLSPAN of a hundred million takes the same way out.
    for (const std::string& html :
         {Columns(31), Columns(30, " COLSPAN=2"), Columns(2, " COLSPAN=100000000"),
          // An inner table too wide fails while the outer one measures its columns.
          "<TABLE><TD>outer" + Columns(31) + "</TABLE>"}) {
        Errors.clear();
        Doc.Clear();
        Parse("before" + html + "after");
        // Exactly one message, also for the nested case, where the outer table goes together with
        // the inner one.
        EXPECT_EQ(Errors, Strings({kTooManyColumnsMessage})) << html;
        EXPECT_FALSE(Table()) << html;
        EXPECT_EQ(Visible(), Strings({"TSection 'before'", "TSection 'after'"})) << html;
        Layout(); // later layouts no longer meet it
        // Still one message after another layout: the table was taken out of the document, so the
        // error is not raised again.
        EXPECT_EQ(Errors.size(), 1u);
    }
}

TEST_F(Tables, ColumnsGetTheirMaximumWithRoomAndTheirMinimumWithout) {
    Parse("<TABLE><TD>one two three<TD>four</TABLE>");
    ThtmlTable& t = *Table();
    // Asked again from the laid-out table, so the test compares with the bounds of the fonts at
    // hand instead of fixed pixel numbers.
    const TColumnBounds b = t.ColumnWidthBounds(Canvas, 0);
    EXPECT_EQ(t.ColWidths[0], b.MaxW[0]);
    EXPECT_EQ(t.ColWidths[1], b.MaxW[1]);
    EXPECT_EQ(t.TableWidth, t.CellSpacing + b.TotalMax);
    EXPECT_EQ(SectionIn(t, U"one two three")->LineList.size(), 1u);

    // Narrower than the words: the minimum widths, wider than the window.
    Layout(40);
    const TColumnBounds narrow = t.ColumnWidthBounds(Canvas, 0);
    EXPECT_EQ(t.ColWidths[0], narrow.MinW[0]);
    EXPECT_EQ(t.TableWidth, t.CellSpacing + narrow.TotalMin);
    EXPECT_GT(t.TableWidth, 40);
    // At its minimum width the column is as wide as its longest word, so each of the three words
    // gets a line.
    EXPECT_EQ(SectionIn(t, U"one two three")->LineList.size(), 3u);
    // The layout reports the width really taken and not the 40 it was given; otherwise the
    // overflow to the right would go unnoticed.
    EXPECT_EQ(Doc.ArrangeBlocks(Canvas, 0, 40, 0).MaxWidth, t.BlockWidth);

    // In between, every column gets its minimum and a share of its slack.
    const int between = t.CellSpacing + (b.TotalMin + b.TotalMax) / 2;
    Layout(between);
    EXPECT_GT(t.ColWidths[0], b.MinW[0]);
    EXPECT_LT(t.ColWidths[0], b.MaxW[0]);
    EXPECT_EQ(t.TableWidth, t.CellSpacing + t.ColWidths[0] + t.ColWidths[1]);
}

TEST_F(Tables, ACellSpanningColumnsGetsItsWholeWidth) {
    // Shared out in proportion, the shares of a spanning cell are rounded one by one; what
    // they lose must not make the cell wrap (or its longest word overflow it).
    for (const char* html :
         {"<TABLE BORDER=1><TR><TD COLSPAN=3>three wide<TR><TD>low<TD>x<TD>y</TABLE>",
          "<TABLE WIDTH=100%><TR><TD COLSPAN=3>three wide<TR><TD>low<TD>x<TD WIDTH=20%>y</TABLE>",
          "<TABLE><TR><TD COLSPAN=2 WIDTH=50%>spanning words<TR><TD WIDTH=10%>a<TD>b</TABLE>"}) {
        Doc.Clear();
        Parse(html);
        // 600 leaves room for the full text, while 60 and 20 press the columns towards their
        // minimum, where a pixel lost in rounding would cut into the longest word.
        for (int width : {600, 60, 20}) {
            Layout(width);
            ThtmlTable& t = *Table();
            TCellObj& wide = *(*t.Rows[0])[0];
            const TWidthBounds need = wide.Cell.WidthBounds(Canvas);
            // CellW includes the padding on both sides and one spacing, whereas the bounds are
            // those of the bare content. With a border that is 2 * 1 + 4 = 6 pixels, without one
            // 4.
            const int pad = 2 * t.CellPadding + t.CellSpacing;
            EXPECT_GE(wide.CellW - pad, need.Min) << html << " at " << width;
            if (width == 600) {
                EXPECT_GE(wide.CellW - pad, need.Max) << html;
                EXPECT_EQ(dynamic_cast<const TSection*>(wide.Cell[0])->LineList.size(), 1u);
            }
        }
    }
}

// Percentages of a cell are taken from the table's width less one spacing: (402 - 2) * 25% = 100.
// Pixel widths of a cell are those of its content, so 150 grows by twice the padding of 1 and the
// spacing of 2 to a column of 154.
TEST_F(Tables, ExplicitWidthsInPixelsAndPercent) {
    const struct {
        const char* Html;
        int Width;    // layout width
        int Table;    // expected table width
        int FirstCol; // expected width of column 0, -1 when not checked
    } cases[] = {
        {"<TABLE WIDTH=300><TD>a<TD>b</TABLE>", 600, 300, -1},
        {"<TABLE WIDTH=50%><TD>a<TD>b</TABLE>", 600, 300, -1},
        // 150% is no width at all: the columns take what they need.
        {"<TABLE WIDTH=150% CELLSPACING=0><TD WIDTH=100>a</TABLE>", 600, -1, -1},
        // A quarter of the space the columns share.
        {"<TABLE WIDTH=402><TD WIDTH=25%>a<TD>b</TABLE>", 600, 402, 100},
        // A pixel width without a table WIDTH: the cell gets at least that.
        {"<TABLE><TD WIDTH=150>a<TD>b</TABLE>", 600, -1, 150 + 4},
    };
    for (const auto& c : cases) {
        Doc.Clear();
        Parse(c.Html);
        Layout(c.Width);
        const ThtmlTable& t = *Table();
        // -1 stands for a width that depends on the fonts and is left to the sum check below.
        if (c.Table >= 0) {
            EXPECT_EQ(t.TableWidth, c.Table) << c.Html;
        }
        if (c.FirstCol >= 0) {
            EXPECT_EQ(t.ColWidths[0], c.FirstCol) << c.Html;
        }
        // The comparison yields 0 for a table of one column, which drops the second term.
        EXPECT_EQ(t.TableWidth, t.CellSpacing + t.ColWidths[0] + t.ColWidths[1] * (t.ColCount > 1))
            << c.Html;
    }
    Doc.Clear();
    Parse("<TABLE WIDTH=150% CELLSPACING=0><TD WIDTH=100>a</TABLE>");
    // Only the padding is added, 1 on each side: without a border CELLSPACING=0 is taken as it is,
    // and the width of 150% asks for nothing.
    EXPECT_EQ(Table()->TableWidth, 100 + 2);
}

TEST_F(Tables, RowsAreAsTallAsTheirTallestCellAndSpansShareTheRest) {
    // Five lines in the spanning cell against one in each neighbour, so the two rows are too low
    // for it and have to be raised.
    Parse("<TABLE CELLPADDING=3><TR><TD ROWSPAN=2>a<BR>b<BR>c<BR>d<BR>e<TD>x<TR><TD>y</TABLE>");
    const ThtmlTable& t = *Table();
    const TCellObj& tall = *CellOf(t, 0, 0);
    const int pad = 2 * t.CellPadding + t.CellSpacing;
    EXPECT_EQ(tall.CellH, t.Rows[0]->RowHeight + t.Rows[1]->RowHeight);
    // No slack is left: the rows grow by just what the cell lacks.
    EXPECT_EQ(tall.CellH, tall.ContentHeight + pad);
    // The difference is shared; the last row takes the remainder.
    EXPECT_LE(t.Rows[0]->RowHeight, t.Rows[1]->RowHeight);
    // Both rows start out equally tall, so they may differ by the odd pixel alone: 41 missing
    // pixels would be shared as 20 and 21.
    EXPECT_LE(t.Rows[1]->RowHeight - t.Rows[0]->RowHeight, 1);
    EXPECT_EQ(t.Rows[1]->Top, t.Rows[0]->Top + t.Rows[0]->RowHeight);
    EXPECT_EQ(t.FlowHeight, tall.CellH + t.CellSpacing);
    Doc.Clear();
    Parse("<TABLE><TR><TD HEIGHT=100>a</TABLE>");
    // The sum is 102. The last two terms are the padding on both sides and the spacing, which are
    // part of a row's height.
    EXPECT_EQ(Table()->Rows[0]->RowHeight, 100 - 2 + 2 + 2);
}

TEST_F(Tables, ContentIsAlignedVerticallyByTheSlackOfItsCell) {
    // The cell with four lines sets the height of the row, which leaves the cells with one line
    // about three lines of slack to place their text in.
    Parse("<TABLE><TR><TD VALIGN=bottom>a<TD VALIGN=middle>b<TD VALIGN=top>c<TD>d<BR>e<BR>f<BR>g"
          "</TABLE>");
    const ThtmlTable& t = *Table();
    const TCellObj& bottom = *CellOf(t, 0, 0);
    const int slack = bottom.CellH - bottom.ContentHeight - 2 * t.CellPadding - t.CellSpacing;
    // Makes sure there is slack to speak of; with none, the three alignments could not be told
    // apart.
    EXPECT_GT(slack, 40);
    EXPECT_EQ(bottom.YIndent, slack);
    EXPECT_EQ(CellOf(t, 0, 1)->YIndent, slack / 2);
    EXPECT_EQ(CellOf(t, 0, 2)->YIndent, 0);
    // The offset has to reach the sections inside as well, as drawing and hit tests go by their
    // positions.
    EXPECT_EQ(SectionIn(t, U"a")->DocTop, t.Rows[0]->Top + t.CellSpacing + t.CellPadding + slack);
}

TEST_F(Tables, AFloatingTableLetsTheNextParagraphFlowBesideIt) {
    std::string text;
    // Long enough to run past the table's bottom, as the last check needs lines below it.
    for (int i = 0; i < 8; ++i)
        text += "words to flow beside the table, enough of them to wrap around it and below. ";
    for (const char* side : {"right", "left"}) {
        Doc.Clear();
        Parse(std::string("<TABLE ALIGN=") + side +
              " HSPACE=10><TD>floating<BR>table<BR>of<BR>"
              "four lines</TABLE>" +
              text);
        Layout(400);
        const ThtmlTable& t = *Table();
        const TSection* p = Sections().back();
        // A floating table takes no height in the flow, so the paragraph starts at the same Y. The
        // height it covers is kept separately in CoverHeight.
        EXPECT_EQ(t.FlowHeight, 0) << side;
        EXPECT_GT(t.CoverHeight, 60) << side;
        EXPECT_EQ(p->DocTop, t.DocTop) << side;
        const LineRec& first = p->LineList.front();
        // One side is made a std::string because comparing two char pointers would compare
        // addresses.
        if (side == std::string("right")) {
            // For a table 80 wide with HSPACE 10 in a window of 400, the table starts at 320 and
            // the first line must end by 310. On the left the line would start at 90 or later.
            EXPECT_EQ(t.Indent, 400 - t.BlockWidth);
            EXPECT_LE(first.LineIndent + p->TextWidth(first.Start, first.LineLen, true),
                      400 - t.BlockWidth - t.HSpace);
        } else {
            EXPECT_EQ(t.Indent, 0);
            EXPECT_GE(first.LineIndent, t.BlockWidth + t.HSpace);
        }
        // Lines below the table have the whole width again.
        EXPECT_EQ(p->LineList.back().LineIndent, 0) << side;
    }
}

TEST_F(Tables, CentredAndRightTablesAndAWideCaption) {
    Parse("<TABLE ALIGN=center><TD>x</TABLE><DIV ALIGN=right><TABLE><TD>y</TABLE></DIV>"
          "<TABLE><CAPTION>a caption much wider than the cell</CAPTION><TD>z</TABLE>");
    Layout(400);
    EXPECT_EQ(Table(0)->Indent, (400 - Table(0)->BlockWidth) / 2);
    // The table has no ALIGN of its own here; it takes the right alignment of the DIV around it
    // and does not float.
    EXPECT_EQ(Table(1)->Indent, 400 - Table(1)->BlockWidth);
    const ThtmlTable& captioned = *Table(2);
    EXPECT_EQ(captioned.BlockWidth, captioned.CaptionMinWidth);
    EXPECT_GT(captioned.BlockWidth, captioned.TableWidth);
    // The block is as wide as the caption needs and the grid is centred within it: a block of 100
    // around a table of 40 puts the grid at 30.
    EXPECT_EQ(captioned.GridX, (captioned.BlockWidth - captioned.TableWidth) / 2);
}

TEST_F(Tables, NestedTablesAndTheirDepthBound) {
    Parse("<TABLE><TD>out<TABLE BORDER><TD>in</TABLE>more</TABLE>");
    const TCell& outer = CellOf(*Table(), 0, 0)->Cell;
    // The inner table splits the text of the cell, which leaves a section, the table and another
    // section.
    ASSERT_EQ(outer.Count(), 3u);
    const auto* inner = dynamic_cast<const ThtmlTable*>(outer[1]);
    ASSERT_TRUE(inner);
    EXPECT_EQ(Grid(*inner), Strings({"[in]"}));
    // Identity matters, not equal content: the nested table must point back to the very cell that
    // holds it.
    EXPECT_EQ(inner->OwnerCell, &outer);
    EXPECT_EQ(AllText(), U"out\nin\nmore\n");

    // Nested beyond the builder's bound, the deeper tables are read as content; the layout
    // of what is kept takes no time worth a thought.
    std::string html;
    // Far more levels than a parser or layout recursing once per table could be expected to take.
    // The text at the bottom must still be found.
    for (int i = 0; i < 20000; ++i)
        html += "<TABLE><TR><TD>";
    html += "deep text";
    Doc.Clear();
    Parse(html);
    EXPECT_TRUE(Doc.SearchFrom(0, U"deep text", true));
    Layout(300);
}

TEST_F(Tables, AnUnfinishedTableIsNotKeptNorAnchorsIntoIt) {
    // The comment left open makes the parser throw while two tables are unfinished, one inside the
    // other, so the anchors of both levels have to go.
    EXPECT_THROW(Parse("<A NAME=top>t</A><TABLE><TD><A NAME=in>x</A><TABLE><TD><A NAME=deeper>"
                       "y</A><!-- open"),
                 EParseError);
    // Anchor names are stored in upper case, hence TOP for NAME=top.
    EXPECT_EQ(Anchors.count(U"TOP"), 1u);
    EXPECT_EQ(Anchors.count(U"IN"), 0u);
    EXPECT_EQ(Anchors.count(U"DEEPER"), 0u);
    EXPECT_FALSE(Table());
    // What was read before the exception must remain a document that can be laid out.
    Layout();
    EXPECT_EQ(AllText(), U"t\n");
}

TEST_F(Tables, EmptyCellsDrawNothingAndTakeNoCursorPositions) {
    Parse("<TABLE BORDER=1 CELLPADDING=5><TR><TD BGCOLOR=red></TD><TD BGCOLOR=red>x</TD>"
          "<TR><TD BGCOLOR=lime></TD><TD>y</TABLE>");
    const ThtmlTable& t = *Table();
    // Only "x" and "y" count, one position each; the two empty cells add none.
    EXPECT_EQ(t.IndexCount, 2);
    TBitmap out(300, 100);
    // A white ground, so that a pixel nobody painted cannot pass for red or lime.
    out.Fill(clWhite);
    TCanvas c(out);
    Doc.Draw(c, TPaintArea::Whole({0, 0, 300, 100}), 300, 0, 0);
    // Counts the pixels of a colour inside a cell's box, leaving out the spacing around it. The
    // mask drops the top byte, which is not part of the colour. Just the second cell of the first
    // row is looked for in column 1; other cells are taken to lie in column 0.
    auto count = [&](TColor color, const TCellObj& cell, int rowTop) {
        int n = 0;
        const int x0 = t.CellSpacing + (&cell == CellOf(t, 0, 1) ? t.ColWidths[0] : 0);
        for (int y = rowTop + t.CellSpacing; y < rowTop + cell.CellH; ++y)
            for (int x = x0 + t.CellSpacing; x < x0 + cell.CellW - t.CellSpacing; ++x)
                n += (out.Pixel(x, y) & 0xFFFFFF) == color;
        return n;
    };
    // Both empty cells have a BGCOLOR, yet nothing of it may appear; the filled cell between the
    // two checks proves that the counting works.
    EXPECT_EQ(count(clRed, *CellOf(t, 0, 0), t.Rows[0]->Top), 0);
    EXPECT_GT(count(clRed, *CellOf(t, 0, 1), t.Rows[0]->Top), 100);
    EXPECT_EQ(count(clLime, *CellOf(t, 1, 0), t.Rows[1]->Top), 0);
}

TEST_F(Tables, TheBorderColourFillsTheSpacingBetweenTheCells) {
    Parse("<TABLE BORDERCOLOR=red CELLSPACING=6><TR><TD BGCOLOR=lime>a<TD BGCOLOR=lime>b"
          "<TR><TD>c<TD>d</TABLE>");
    const ThtmlTable& t = *Table();
    TBitmap out(300, 100);
    out.Fill(clWhite);
    TCanvas c(out);
    Doc.Draw(c, TPaintArea::Whole({0, 0, 300, 100}), 300, 0, 0);
    auto at = [&](int x, int y) { return out.Pixel(x, y) & 0xFFFFFF; };
    const int mid = t.Rows[0]->Top + t.Rows[0]->RowHeight / 2;
    // A column starts with its spacing, here 6 pixels, so 3 past the first column's width is the
    // middle of the gap. In the same way x = 2 and the second row's top plus 2 fall into the
    // spacing before a cell, and 2 less than a column's width or a row's height is just inside the
    // cell.
    const int between = t.ColWidths[0] + 3; // in the spacing left of the second cell
    EXPECT_EQ(at(between, mid), clRed);
    EXPECT_EQ(at(2, mid), clRed);                      // left of the first cell
    EXPECT_EQ(at(between, t.Rows[1]->Top + 2), clRed); // between the rows
    EXPECT_EQ(at(t.ColWidths[0] - 2, mid), clLime);    // inside the first cell
    EXPECT_EQ(at(t.ColWidths[0] - 2, t.Rows[1]->Top + t.Rows[1]->RowHeight - 2),
              clWhite);                            // a cell without colour of its own
    EXPECT_EQ(at(t.TableWidth + 2, mid), clWhite); // beside the table
}

TEST_F(Tables, CopyFindAndCaretRunThroughCaptionAndCellsInOrder) {
    Parse("<P>before<TABLE BORDER><CAPTION ALIGN=bottom>cap</CAPTION><TR><TD>alpha<TD>beta"
          "<TR><TD>gamma<TD><A HREF=\"to.html\">delta</A></TABLE>after");
    // The caption stands below the grid, so its text follows the last cell in the copied text, and
    // its cursor positions do the same.
    EXPECT_EQ(AllText(), U"before\nalpha\nbeta\ngamma\ndelta\ncap\nafter\n");
    const ThtmlTable& t = *Table();
    const TSection* gamma = SectionIn(t, U"gamma");
    const TSection* delta = SectionIn(t, U"delta");
    const std::optional<int> capAt = Doc.SearchFrom(0, U"cap", true);
    ASSERT_TRUE(capAt && Doc.SearchFrom(0, U"delta", true));
    EXPECT_GT(*capAt, *Doc.SearchFrom(0, U"delta", true));
    // The last argument asks for matching case. With false the upper-case text finds the cell, and
    // the result is the cursor position of its first character.
    EXPECT_EQ(Doc.SearchFrom(0, U"GAMMA", false), gamma->CursorStart);
    // Found text gives the document Y of its line, for scrolling it into view.
    const std::optional<TPoint> at = Doc.IndexToPoint(Canvas, gamma->CursorStart + 1);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->Y, gamma->DocTop);
    EXPECT_EQ(Doc.CharAtIndex(gamma->CursorStart + 1)->Char, U'a');

    // Painting comes before the checks that follow, as they compare with DrawX, the place where a
    // line was drawn.
    Paint(600, 400);
    // A cell's text has its X where it is drawn, in the coordinates of the table's own cell
    // (the body, drawn at 0 here): the caption's, a second column's.
    for (const TSection* s : {dynamic_cast<const TSection*>(t.Caption.Cell[0]), gamma, delta})
        EXPECT_EQ(Doc.IndexToPoint(Canvas, s->CursorStart)->X, s->LineList[0].DrawX);
    // A point on delta, relative to the document's top: its link and its caret.
    const int x = delta->LineList[0].DrawX + 5;
    const int y = delta->DocTop + 5;
    const std::optional<TLinkHit> link = Doc.LinkAtPoint(Canvas, x, y);
    ASSERT_TRUE(link && link->Link);
    EXPECT_EQ(link->Link->Url, U"to.html");
    const std::optional<TCaretHit> caret = Doc.IndexAtPoint(Canvas, x, y);
    ASSERT_TRUE(caret);
    // Which letter is hit depends on the font, so any position within the section will do. The
    // cell and the caret's Y are exact.
    EXPECT_GE(caret->Index, delta->CursorStart);
    EXPECT_LT(caret->Index, delta->CursorStart + delta->IndexCount);
    EXPECT_EQ(caret->CaretY, delta->DocTop);
    EXPECT_EQ(caret->Cell, &CellOf(t, 1, 1)->Cell);
    // Beside the grid there is nothing; in the caption there is its text.
    EXPECT_FALSE(Doc.IndexAtPoint(Canvas, t.DrawX + t.TableWidth + 1, y));
    const TSection* cap = dynamic_cast<const TSection*>(t.Caption.Cell[0]);
    const std::optional<TCaretHit> onCap =
        Doc.IndexAtPoint(Canvas, cap->LineList[0].DrawX + 2, cap->DocTop + 5);
    ASSERT_TRUE(onCap);
    // Two pixels into the line is still on the first letter, so the caret goes in front of it.
    EXPECT_EQ(onCap->Index, cap->CursorStart);
    EXPECT_EQ(onCap->CaretY, cap->DocTop);
}

TEST_F(Tables, CellAlignKeywords) {
    using J = TJustify;
    using V = TVAlign;
    // No value for Align means the keyword says nothing about the horizontal, so that the
    // alignment of the row or the cell's kind can stand. For VAlign the horizontal and unknown
    // keywords give the default passed in, here Middle.
    const struct {
        const char* Value;
        std::optional<TJustify> Align;
        TVAlign VAlign;
    } cases[] = {{"left", J::Left, V::Middle},        {"CENTER", J::Centre, V::Middle},
                 {"Right", J::Right, V::Middle},      {"top", std::nullopt, V::Top},
                 {"baseline", std::nullopt, V::Top},  {"middle", std::nullopt, V::Middle},
                 {"bottom", std::nullopt, V::Bottom}, {"justify", std::nullopt, V::Middle}};
    for (const auto& c : cases) {
        TAttributeList a;
        // The same word goes into both attributes, so one table of cases covers both functions.
        a.Add(std::make_unique<TAttribute>(symALIGN, 0, FromUtf8(c.Value)));
        a.Add(std::make_unique<TAttribute>(symVALIGN, 0, FromUtf8(c.Value)));
        EXPECT_EQ(CellAlign(a), c.Align) << c.Value;
        EXPECT_EQ(CellVAlign(a, V::Middle), c.VAlign) << c.Value;
    }
    // Bottom as the default, since Middle could also come from a fixed value inside the function.
    EXPECT_EQ(CellVAlign(TAttributeList(), V::Bottom), V::Bottom);
}

} // namespace
} // namespace lectorn
