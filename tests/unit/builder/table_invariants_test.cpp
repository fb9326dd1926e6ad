// Every table of the test books, laid out at a narrow, a middling and a wide window: cells
// neither overlap nor leave their table, rows stack without gaps, content fits its cell, the
// widths add up, and cursor positions run through the caption and the cells without gaps.
#include "build_helpers.h"
#include "testdata.h"

#include "document/table.h"
#include "platform/files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace lectorn {
namespace {

// The search is on raw bytes, so a file with a tag spelled "<Table" alone would not be picked, and
// neither would one whose extension is in upper case. The result is sorted because directory
// iteration has no fixed order; failures then come up in the same sequence on each run.
std::vector<fs::path> BooksWithTables() {
    std::vector<fs::path> files;
    const fs::path root(test::TestDataDir());
    for (const char* dir : {"books", "html"}) {
        // With the error_code overloads a missing directory ends the loop quietly instead of
        // throwing. The test's check on the number of files is what reports absent data.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file() || (ext != ".htm" && ext != ".html"))
                continue;
            const auto bytes = ReadFileBytes(it->path().string());
            if (bytes && (bytes->find("<table") != std::string::npos ||
                          bytes->find("<TABLE") != std::string::npos))
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class TableInvariants : public test::BuildFixture {
protected:
    // Takes the whole document or a single cell and recurses through captions and cells, so nested
    // tables are checked like outer ones. A placeholder's cell is visited too.
    void CheckCell(const TCell& cell, const std::string& where) {
        for (const auto& block : cell)
            if (const auto* t = dynamic_cast<const ThtmlTable*>(block.get())) {
                ++Tables;
                CheckTable(*t, where);
                CheckCell(t->Caption.Cell, where);
                for (const auto& row : t->Rows)
                    for (const auto& c : *row)
                        CheckCell(c->Cell, where);
            }
    }

    // Expects a finished layout. A failing ASSERT leaves just this function, so the walk in
    // CheckCell still goes on to the nested tables.
    void CheckTable(const ThtmlTable& t, const std::string& where) {
        SCOPED_TRACE(where + " table at y=" + std::to_string(t.DocTop));
        int sum = 0;
        for (int i = 0; i < t.ColCount; ++i) {
            ASSERT_GE(t.ColWidths[std::size_t(i)], 0) << "column " << i;
            sum += t.ColWidths[std::size_t(i)];
        }
        // Each column's width includes the spacing on its left; the one extra spacing closes the
        // right edge. With spacing 2 and columns of 50 and 30 the table is 82 wide.
        EXPECT_EQ(t.TableWidth, t.CellSpacing + sum);
        EXPECT_EQ(t.BlockWidth, std::max(t.TableWidth, t.CaptionMinWidth));

        // Rows follow each other from the grid's top; the grid ends one spacing below them.
        const int gridTop = t.DocTop + (t.CaptionAbove ? t.CaptionHeight : 0);
        int y = gridTop;
        for (const auto& row : t.Rows) {
            EXPECT_EQ(row->Top, y);
            y += row->RowHeight;
        }
        EXPECT_EQ(t.GridHeight, y - gridTop + t.CellSpacing);

        struct TBox {
            int Left, Top, Right, Bottom;
        };
        // X counts from the grid's left edge and Y is the document's. Rows are visited downwards,
        // so the boxes are sorted by Top, and the overlap loop at the end may stop at the first
        // box starting at or below the current one's bottom.
        std::vector<TBox> boxes;
        // Running cursor position: each part must start where the one before it ended. A caption
        // is counted before or after the rows, depending on its side.
        int curs = t.CursorStart;
        if (t.CaptionAbove && t.Caption.Cell.Count() > 0) {
            EXPECT_EQ(t.Caption.Cell.CursorStart, curs);
            curs += t.Caption.Cell.IndexCount;
        }
        for (const auto& row : t.Rows) {
            // A row may hold fewer cells than the table has columns, but not more.
            ASSERT_LE(row->Count(), std::size_t(t.ColCount));
            int x = 0;
            for (std::size_t i = 0; i < row->Count(); ++i) {
                const TCellObj& c = *(*row)[i];
                // ColSpan 0 marks a placeholder covered by a spanning cell. It adds its column's
                // width to x but has no box of its own.
                if (c.ColSpan > 0) {
                    EXPECT_LE(i + std::size_t(c.ColSpan), std::size_t(t.ColCount));
                    // Inside the grid, which lies inside the table.
                    EXPECT_LE(x + c.CellW, sum);
                    EXPECT_LE(row->Top + c.CellH, gridTop + t.GridHeight - t.CellSpacing);
                    boxes.push_back({x, row->Top, x + c.CellW, row->Top + c.CellH});
                    if (c.Cell.Count() > 0) {
                        // The content fits its box.
                        const int pad = 2 * t.CellPadding + t.CellSpacing;
                        EXPECT_LE(c.YIndent + c.ContentHeight + pad, c.CellH);
                        EXPECT_GE(c.YIndent, 0);
                        const int top = row->Top + t.CellSpacing + t.CellPadding + c.YIndent;
                        EXPECT_EQ(c.Cell.DocTop, top);
                        EXPECT_EQ(c.Cell.CursorStart, curs);
                        curs += c.Cell.IndexCount;
                    }
                }
                x += t.ColWidths[i];
            }
        }
        if (!t.CaptionAbove && t.Caption.Cell.Count() > 0) {
            EXPECT_EQ(t.Caption.Cell.CursorStart, curs);
            curs += t.Caption.Cell.IndexCount;
        }
        EXPECT_EQ(curs, t.CursorStart + t.IndexCount);
        // No two cells overlap, within a row or across rows spanned (boxes are in row order).
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size() && boxes[b].Top < boxes[a].Bottom; ++b)
                if (boxes[a].Left < boxes[b].Right && boxes[b].Left < boxes[a].Right &&
                    boxes[a].Left < boxes[a].Right && boxes[b].Left < boxes[b].Right)
                    ADD_FAILURE() << "cells overlap at y=" << boxes[b].Top
                                  << " x=" << boxes[b].Left;
    }

    int Tables = 0;
};

TEST_F(TableInvariants, EveryTableOfTheTestBooks) {
    LECTORN_NEEDS_TESTDATA();
    const auto files = BooksWithTables();
    ASSERT_GT(files.size(), 20u) << "test data missing";
    int chiriqui = 0;
    for (const fs::path& file : files) {
        Doc.Clear();
        Anchors.clear();
        ParseHtmlFile(Doc, Anchors, file.string());
        for (int width : {300, 600, 1000}) {
            // Reset for each width, so the count left after the loop is that of the last layout
            // and not the sum of three.
            Tables = 0;
            Layout(width);
            CheckCell(Doc, file.filename().string() + " at " + std::to_string(width));
        }
        if (file.filename() == "30621-h.htm")
            chiriqui = Tables;
    }
    // A known count, nested tables included, shows that the walk really reaches the tables;
    // without it, a walk that found nothing would pass.
    EXPECT_EQ(chiriqui, 74);
}

} // namespace
} // namespace lectorn
