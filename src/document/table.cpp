/*
 * Turns the rows and cells of an HTML table into column widths, row heights and cursor positions,
 * then paints them and answers hit tests, searches and index lookups from the stored layout.
 * Initialize first pads the rows with placeholder cells, so that an entry's index in its row is
 * its column number; the width and height code relies on this. Arrange then picks column widths,
 * measures rows, stretches them for cells spanning rows and places the content, advancing one
 * cursor count through caption and cells. Draw and the query methods read what Arrange left
 * behind, and the point queries also need the DrawX that Draw stores. Widths and heights are kept
 * for the document's current layout pass and reused within it.
 */
#include "document/table.h"

#include "document/section_list.h"
#include "html/parse_color.h"
#include "platform/exceptions.h"
#include "platform/muldiv.h"
#include "util/draw_helpers.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace lectorn {
namespace {

// A ColSpan of 0 marks a placeholder that Initialize put in to cover a column or row taken by a
// spanning cell. Code that sizes or hits cells must skip these, yet still step over their column
// width.
bool IsReal(const TCellObj& cell) {
    return cell.ColSpan > 0;
}

// Narrower than IsReal: an empty cell is real and still gets a width and height, but it has
// nothing to lay out, paint or search, and so it gets no background or border either.
bool HoldsBlocks(const TCellObj& cell) {
    return cell.ColSpan > 0 && cell.Cell.Count() > 0;
}

// A placeholder beside a cell with COLSPAN carries that cell's rowSpan, so the column pass of
// Initialize repeats it downwards too. A cell spanning 2 columns and 2 rows thus reserves both of
// its columns in the row below. Placeholders put in for the rows below are made with a rowSpan of
// 1 and do not spread again.
std::unique_ptr<TCellObj> MakeDummyCell(TSectionList* document, int rowSpan) {
    auto cell = std::make_unique<TCellObj>(document, nullptr, TVAlign::Top);
    cell->ColSpan = 0;
    cell->RowSpan = rowSpan;
    return cell;
}

void RaiseTooManyColumns() {
    throw EProcessError(kTooManyColumnsMessage);
}

int SumOf(const TColumnWidths& w, int first, int count) {
    int s = 0;
    for (int k = first; k < first + count; ++k)
        s += w[std::size_t(k)];
    return s;
}

// What the shares of a spanning cell leave short of its need (each share is rounded on its
// own, and percentage columns may get none) goes to the last spanned column: the cell gets
// the whole width it needs, and its longest word stays inside it.
void TopUp(TColumnWidths& w, int first, int count, int need) {
    // Shares of 33, 33 and 33 for a need of 100 come to 99, so the last column becomes 34. Columns
    // that already cover the need are left alone and never shrunk here.
    const int s = SumOf(w, first, count);
    if (s < need)
        w[std::size_t(first + count - 1)] += need - s;
}

// The part of the painted band not covered by boxes, filled with the brush: the spacing
// between the cells, walked as horizontal strips between the boxes' edges.
void FillAround(TCanvas& canvas, const TRect& band, const std::vector<TRect>& boxes) {
    if (band.IsEmpty())
        return;
    // The strips are cut at the top and bottom of the band and at every box edge inside it.
    // Between two neighbouring cuts no box begins or ends, so a box either covers a strip's full
    // height or has no part in it, and one left-to-right walk per strip is enough.
    std::vector<int> ys{band.Top, band.Bottom};
    for (const TRect& b : boxes) {
        if (b.Top > band.Top && b.Top < band.Bottom)
            ys.push_back(b.Top);
        if (b.Bottom > band.Top && b.Bottom < band.Bottom)
            ys.push_back(b.Bottom);
    }
    std::sort(ys.begin(), ys.end());
    // Cells of one row share their edges, so the same y comes up many times; without removing
    // duplicates there would be strips of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int top = ys[i], bottom = ys[i + 1];
        spans.clear();
        for (const TRect& b : boxes)
            if (b.Top <= top && b.Bottom >= bottom && b.Right > band.Left && b.Left < band.Right)
                spans.emplace_back(std::max(b.Left, band.Left), std::min(b.Right, band.Right));
        std::sort(spans.begin(), spans.end());
        // x is the right end of what is covered so far. In a band from 0 to 100 with boxes 10 to
        // 40 and 50 to 100, the walk fills 0 to 10 and 40 to 50. Taking the maximum keeps x from
        // moving back when boxes overlap or one lies within another.
        int x = band.Left;
        for (const auto& [left, right] : spans) {
            if (left > x)
                canvas.FillRect({x, top, left, bottom});
            x = std::max(x, right);
        }
        if (x < band.Right)
            canvas.FillRect({x, top, band.Right, bottom});
    }
}

} // namespace

// ---- rows ----

void TCellList::SetRowAttributes(const TAttributeList& attributes) {
    if (const TAttribute* bg = attributes.Find(symBGCOLOR)) {
        std::u32string text = bg->Text;
        TColor color;
        // A colour that does not parse leaves the row without a background, and the table's own
        // colour can then reach its cells.
        HasBackground = ParseColor(text, color);
        if (HasBackground)
            BackColor = color | kPaletteRelative;
    }
}

// A cell's own colour wins over the row's. Initialize calls this before it hands out the table's
// colour, which gives the order cell, row, table.
void TCellList::ApplyRowBackground() {
    if (!HasBackground)
        return;
    for (const auto& cell : *this)
        if (!cell->Cell.HasBackground) {
            cell->Cell.HasBackground = true;
            cell->Cell.BackColor = BackColor;
        }
}

void TCellList::ReapplyFonts() {
    for (const auto& cell : *this)
        cell->ReapplyFonts();
}

// Returns the tallest content among the cells whose RowSpan equals span, without padding and
// spacing, which the caller adds. more tells that cells with a larger RowSpan are left to measure.
// With a place, the content is laid out at the position and cursor index it would have in the
// finished table, so that ArrangeRow may not have to do it again; without one it is laid out at 0
// just to learn its height.
int TCellList::MeasureRow(TCanvas& canvas, const TColumnWidths& colWidths, int cellPadding,
                          int cellSpacing, int span, bool& more, const TPlace* place) {
    more = false;
    int result = 0;
    for (std::size_t k = 0; k < Count(); ++k) {
        TCellObj& cell = *(*this)[k];
        if (!IsReal(cell))
            continue;
        // Set for real cells of any row span, not just those measured now: MeasureRows lays out
        // the spanning cells later and reads CellW from here.
        cell.CellW = SumOf(colWidths, int(k), cell.ColSpan);
        cell.PlacedByMeasure = false;
        if (cell.RowSpan == span) {
            // CellW includes the spacing on the cell's left and the padding on both sides. With
            // CellW 100, padding 2 and spacing 3 the content gets 93. A column narrower than its
            // own padding gives 0, not a negative width.
            const int width = std::max(0, cell.CellW - 2 * cellPadding - cellSpacing);
            if (place) {
                cell.ContentHeight =
                    cell.Cell
                        .ArrangeBlocks(canvas, place->Top + cellPadding + cellSpacing, width,
                                       *place->Curs)
                        .Height;
                *place->Curs += cell.Cell.IndexCount;
                cell.PlacedByMeasure = true;
            } else {
                // Measuring takes no cursor positions.
                cell.ContentHeight = cell.Cell.ArrangeBlocks(canvas, 0, width, 0).Height;
            }
            // A given height includes the padding, so it is taken off here and comes back when the
            // caller adds its pad. A height of 50 with padding 2 counts as 46 of content.
            result = std::max({result, cell.ContentHeight, cell.GivenHeight - 2 * cellPadding});
        } else if (cell.RowSpan > span) {
            more = true;
        }
    }
    return result;
}

// Needs CellW, CellH and ContentHeight, so it runs after the row heights are final. Content is
// moved down by its vertical alignment and takes cursor positions from curs in cell order, which
// is the order the search and text visits follow.
void TCellList::ArrangeRow(TCanvas& canvas, int y, int cellPadding, int cellSpacing, int& curs) {
    for (const auto& obj : *this) {
        TCellObj& cell = *obj;
        if (!HoldsBlocks(cell))
            continue;
        // The height left over once content, padding and spacing are taken off. A cell 60 high
        // with content of 30, padding 2 and spacing 2 has 24 left: middle alignment moves the
        // content down 12, bottom alignment 24, top none.
        const int slack = cell.CellH - cell.ContentHeight - 2 * cellPadding - cellSpacing;
        cell.YIndent = cell.VAlign == TVAlign::Middle   ? slack / 2
                       : cell.VAlign == TVAlign::Bottom ? slack
                                                        : 0;
        const int top = y + cellPadding + cellSpacing + cell.YIndent;
        // The layout done while measuring is kept only if it landed on exactly this top and cursor
        // index. A middle or bottom aligned cell in a row taller than its content has moved, so it
        // is arranged again.
        const bool placed =
            cell.PlacedByMeasure && cell.Cell.DocTop == top && cell.Cell.CursorStart == curs;
        // The mark holds for one call. A later Arrange that reuses the measured heights does not
        // measure again, and then lays the content out afresh here.
        cell.PlacedByMeasure = false;
        if (!placed)
            cell.Cell.ArrangeBlocks(canvas, top,
                                    std::max(0, cell.CellW - 2 * cellPadding - cellSpacing), curs);
        curs += cell.Cell.IndexCount;
    }
}

// Returns the top of the next row even when nothing is painted. When cutOut is given, it collects
// the painted boxes in view coordinates, for FillAround to leave out.
int TCellList::Draw(TCanvas& canvas, const TPaintArea& area, const ThtmlTable& table, int x, int y,
                    std::vector<TRect>* cutOut) {
    const TSectionList* doc = table.OwnerDocument;
    const int viewTop = doc ? doc->ViewTop : 0;
    const int yw = y - viewTop;
    // Rows in view but outside the clip are visited too: their cells place their controls.
    const TRect covered = area.Covered();
    // The test uses RowSpanHeight, the reach of the row's tallest cell, since a cell spanning rows
    // can still be in view when its own row has scrolled off the top. The step to the next row is
    // RowHeight all the same.
    if (y + RowSpanHeight - viewTop < covered.Top || yw >= covered.Bottom)
        return y + RowHeight;
    const int spacing = table.CellSpacing, padding = table.CellPadding;
    int xx = x;
    for (std::size_t i = 0; i < Count(); ++i) {
        TCellObj& cell = *(*this)[i];
        if (HoldsBlocks(cell)) {
            // Spacing lies on the left and top of a box and none on its right and bottom; the gap
            // there is the next cell's spacing, or the extra CellSpacing the table adds at its
            // right and lower edges.
            const TRect box{xx + spacing, yw + spacing, xx + cell.CellW, yw + cell.CellH};
            if (cell.Cell.HasBackground && box.Intersects(area.Clip)) {
                canvas.Brush.Color = cell.Cell.BackColor;
                canvas.Brush.Style = TBrushStyle::Solid;
                canvas.FillRect(box);
            }
            cell.Cell.Draw(canvas, area, cell.CellW - spacing - 2 * padding, xx + spacing + padding,
                           y + spacing + padding + cell.YIndent);
            if (table.Border)
                Draw3DRect(canvas, doc ? doc->Background : clWhite, box.Left - 1, box.Top - 1,
                           box.Right, box.Bottom, false);
            if (cutOut) {
                // With a border, the lines around the box lie just outside it. The border colour
                // is filled in after the rows are drawn, so the area left out must include those
                // lines or they would be painted over.
                const int grow = table.Border ? 1 : 0;
                cutOut->push_back(
                    {box.Left - grow, box.Top - grow, box.Right + grow, box.Bottom + grow});
            }
        }
        // Placeholders advance x too, which keeps the cells after a span in their own columns. A
        // cell's CellW cannot be used for this, as it covers all the columns the cell spans.
        xx += table.ColWidths[std::min(i, std::size_t(kMaxTableColumns))];
    }
    return y + RowHeight;
}

// ---- the table ----

ThtmlTable::ThtmlTable(TSectionList* document, const TAttributeList& attributes, TJustify justify,
                       TCell* ownerCell, int level)
    : Caption(document, nullptr, TVAlign::Top), Justify(justify), Level(level),
      OwnerCell(ownerCell) {
    for (const auto& a : attributes) {
        switch (a->Sym) {
        case symALIGN: {
            // LEFT and RIGHT make the table float, with text running beside it; CENTER just places
            // it. Other values keep the justification passed in.
            const std::u32string v = LowerAscii(a->Text);
            if (v == U"center") {
                Justify = TJustify::Centre;
            } else if (v == U"left") {
                Justify = TJustify::Left;
                Float = true;
            } else if (v == U"right") {
                Justify = TJustify::Right;
                Float = true;
            }
            break;
        }
        case symBGCOLOR: {
            std::u32string text = a->Text;
            TColor color;
            HasBackground = ParseColor(text, color);
            if (HasBackground)
                BackColor = color | kPaletteRelative;
            break;
        }
        case symBORDER:
            Border = a->IntValue > 0;
            break;
        case symCELLPADDING:
            // A negative value is ignored and leaves the default in place, while a large one is
            // cut to the limit.
            if (a->IntValue >= 0)
                CellPadding = std::min(a->IntValue, 50);
            break;
        case symCELLSPACING:
            if (a->IntValue >= 0)
                CellSpacing = std::min(a->IntValue, 40);
            break;
        case symWIDTH:
            // Percentages are held in tenths of a percent: "50%" becomes 500, and Arrange takes
            // 500/1000 of the available width. A percentage outside 1 to 100 still marks the table
            // as a percentage one but leaves WidthValue as it was.
            if (a->Text.find(U'%') != std::u32string::npos) {
                PercentWidth = true;
                if (a->IntValue >= 1 && a->IntValue <= 100)
                    WidthValue = a->IntValue * 10;
            } else {
                WidthValue = std::min(a->IntValue, kMaxGivenExtent);
            }
            break;
        case symBORDERCOLOR: {
            std::u32string text = a->Text;
            TColor color;
            BorderShown = ParseColor(text, color);
            if (BorderShown)
                FrameColor = color;
            break;
        }
        case symHSPACE:
            // The sign is dropped and the result limited to 20. The value is widened before the
            // sign is dropped because the most negative int has no positive counterpart.
            HSpace = int(std::min<long long>(20, std::llabs(a->IntValue)));
            break;
        default:
            break;
        }
    }
    // Done after the loop because BORDER and CELLSPACING may come in either order. A bordered
    // table gets 2 more pixels of spacing, so CELLSPACING 40 ends up as 42, and at least 1
    // whatever the default was.
    if (Border)
        CellSpacing = std::max(CellSpacing + 2, 1);
}

void ThtmlTable::Initialize() {
    // Stands before the Initialized test, so the holding cell's background is still picked up on a
    // later call if it was not known at the first. The table's cells, however, take their colour
    // during the first full run only.
    if (!HasBackground && OwnerCell && OwnerCell->HasBackground) {
        HasBackground = true;
        BackColor = OwnerCell->BackColor;
    }
    // The rest must run once: a second run would insert another set of placeholders and shift the
    // columns.
    if (Initialized)
        return;
    TSectionList* doc = Caption.Cell.RootDocument;
    std::size_t longest = 0;
    for (const auto& row : Rows) {
        row->ApplyRowBackground();
        // Walked from the last cell to the first, so placeholders inserted behind cell k do not
        // shift the cells still to come and are not visited themselves.
        for (std::size_t k = row->Count(); k-- > 0;) {
            TCellObj& cell = *(*row)[k];
            // One cell with a width in pixels is enough to switch the whole table to
            // AbsoluteWidthBounds, as long as the table has no width of its own.
            if (cell.GivenWidth > 0 && !cell.PercentWidth)
                UseAbsolute = true;
            if (HasBackground && !cell.Cell.HasBackground) {
                cell.Cell.HasBackground = true;
                cell.Cell.BackColor = BackColor;
            }
            if (cell.ColSpan > 1) {
                // Past 30 columns the table fails anyway: no need to build what it cannot use.
                if (row->Count() + std::size_t(cell.ColSpan - 1) > std::size_t(kMaxTableColumns))
                    RaiseTooManyColumns();
                for (int n = 1; n < cell.ColSpan; ++n)
                    row->Insert(k + 1, MakeDummyCell(doc, cell.RowSpan));
            }
        }
        longest = std::max(longest, row->Count());
    }
    if (longest > std::size_t(kMaxTableColumns))
        RaiseTooManyColumns();
    // Rows grow as placeholders go in below cells spanning rows: every column that comes to
    // exist is visited, so that every cell's span is cut to the rows there are.
    const std::size_t rows = Rows.Count();
    // Goes column by column because a cell's final column is known only once the columns to its
    // left are done. Take a first row with A spanning 2 rows and then B, and a second row with
    // just C: at column 0 a placeholder goes in below A, and C moves to column 1, under B. longest
    // may grow inside the loop, so columns created on the way are handled too.
    for (std::size_t i = 0; i < longest; ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            TCellList& row = *Rows[j];
            if (i >= row.Count())
                continue;
            TCellObj& cell = *row[i];
            // RowSpan is brought into the range from 1 to the rows left. A span of 5 in the third
            // of four rows becomes 2. MeasureRows adds up the heights of that many rows without
            // checking again.
            cell.RowSpan =
                int(std::min<std::size_t>(std::size_t(std::max(cell.RowSpan, 1)), rows - j));
            for (std::size_t below = j + 1; below < j + std::size_t(cell.RowSpan); ++below) {
                TCellList& next = *Rows[below];
                // A row too short to reach column i is filled up first, or the placeholder would
                // land in a column further left.
                while (next.Count() < i)
                    next.Add(MakeDummyCell(doc, 1));
                next.Insert(i, MakeDummyCell(doc, 1));
                if (next.Count() > std::size_t(kMaxTableColumns))
                    RaiseTooManyColumns();
                longest = std::max(longest, next.Count());
            }
        }
    }
    ColCount = int(longest);
    Initialized = true;
}

// Calls visit for the real cells in order of growing column span, with content widths that include
// padding and spacing. The order matters: single columns get their widths first, and a spanning
// cell then only spreads what those columns lack. Placeholders have a span of 0 and match no pass.
// A pass whose span no cell has does nothing, and the loop ends when no wider cell was seen.
template <class Visit> void ThtmlTable::ForEachBySpan(TCanvas& canvas, const Visit& visit) {
    const int pad = 2 * CellPadding + CellSpacing;
    for (int span = 1;; ++span) {
        bool more = false;
        for (const auto& row : Rows) {
            for (std::size_t k = 0; k < row->Count(); ++k) {
                TCellObj& cell = *(*row)[k];
                if (cell.ColSpan > span)
                    more = true;
                if (cell.ColSpan != span)
                    continue;
                const TWidthBounds content = cell.Cell.WidthBounds(canvas);
                visit(cell, k, span, content.Min + pad, content.Max + pad);
            }
        }
        if (!more)
            break;
    }
}

// The bounds used when cells give widths in pixels and the table gives none. Percentage widths of
// cells are ignored here, and ColPercents is not touched.
TColumnBounds ThtmlTable::AbsoluteWidthBounds(TCanvas& canvas) {
    TColumnBounds b;
    const int pad = 2 * CellPadding + CellSpacing;
    ForEachBySpan(canvas, [&](const TCellObj& cell, std::size_t k, int span, int mn, int mx) {
        if (span == 1) {
            if (cell.GivenWidth > 0 && !cell.PercentWidth) {
                // A given width sets both bounds to the same value, so the column does not
                // stretch. Content of 80 to 300 with a width of 100 and a pad of 6 gives 106 for
                // both. With a width of 50 the content's minimum of 80 wins and both become 80.
                mn = std::max(mn, cell.GivenWidth + pad);
                mx = std::max(mn, cell.GivenWidth + pad);
            }
            b.MinW[k] = std::max(b.MinW[k], mn);
            b.MaxW[k] = std::max(b.MaxW[k], mx);
            return;
        }
        // Columns that have no width yet share a spanning cell evenly.
        auto spread = [&](TColumnWidths& w, int need) {
            // The shortfall is shared in proportion to the widths so far. Columns of 40 and 60
            // with a need of 150 lack 50 and become 60 and 90. Each column's new width depends on
            // its own old width and the sum taken beforehand, so they can be updated in place.
            const int s = SumOf(w, int(k), span);
            if (s >= need)
                return;
            for (int c = int(k); c < int(k) + span; ++c)
                w[std::size_t(c)] = s > 0
                                        ? w[std::size_t(c)] + MulDiv(w[std::size_t(c)], need - s, s)
                                        : need / span;
        };
        spread(b.MinW, mn);
        spread(b.MaxW, mx);
        TopUp(b.MinW, int(k), span, mn);
        TopUp(b.MaxW, int(k), span, mx);
    });
    b.TotalMin = SumOf(b.MinW, 0, ColCount);
    b.TotalMax = SumOf(b.MaxW, 0, ColCount);
    return b;
}

// Works out minimum and maximum column widths and, as a side effect, refills ColPercents, the
// columns' shares in tenths of a percent, which ArrangeColumns and SetWidthsToWidth read
// afterwards. avail is the width that pixel widths are turned into shares of; with 0 they are left
// out.
TColumnBounds ThtmlTable::ColumnWidthBounds(TCanvas& canvas, int avail) {
    TColumnBounds b;
    ColPercents.fill(0);
    TColumnWidths& minW = b.MinW;
    TColumnWidths& maxW = b.MaxW;
    ForEachBySpan(canvas, [&](const TCellObj& cell, std::size_t k, int span, int mn, int mx) {
        // Both kinds of width end up on one scale. A cell 150 pixels wide in 600 available counts
        // as 250, the same as 25 percent, and one wider than the space is held at 1000.
        int pct = 0;
        if (cell.PercentWidth)
            pct = cell.GivenWidth;
        else if (cell.GivenWidth > 0 && avail > 0)
            pct = std::min(1000, MulDiv(cell.GivenWidth, 1000, avail));
        if (span == 1) {
            minW[k] = std::max(minW[k], mn);
            maxW[k] = std::max(maxW[k], mx);
            ColPercents[k] = std::max(ColPercents[k], pct);
            return;
        }
        const std::size_t first = k, last = k + std::size_t(span); // spanned: [first, last)
        int minSum = 0, maxSum = 0, pctSum = 0, free = 0;
        for (std::size_t c = first; c < last; ++c) {
            minSum += minW[c];
            maxSum += maxW[c];
            if (ColPercents[c] > 0)
                pctSum += ColPercents[c];
            else
                ++free;
        }
        const int minDiff = mn - minSum, maxDiff = mx - maxSum;
        // With no percentage on the cell or its columns, the columns are scaled up to the cell's
        // need in proportion, or share it evenly while they are all 0. Minimum and maximum are
        // treated apart, as a cell may exceed one and not the other.
        if (pct <= 0 && pctSum <= 0) {
            for (std::size_t c = first; c < last; ++c) {
                if (minDiff > 0)
                    minW[c] = minSum > 0 ? MulDiv(mn, minW[c], minSum) : mn / span;
                if (maxDiff > 0)
                    maxW[c] = maxSum > 0 ? MulDiv(mx, maxW[c], maxSum) : mx / span;
            }
            TopUp(minW, int(k), span, mn);
            TopUp(maxW, int(k), span, mx);
            return;
        }
        // What the cell's percentage leaves over goes to the columns that have none: a cell of 500
        // over one column of 300 and two free ones gives each of the two 100. If all columns have
        // a share but together fall short, they are scaled up instead: 100 and 200 under a cell of
        // 600 become 200 and 400.
        const int share = free > 0 ? std::max(0, (pct - pctSum) / free) : 0;
        if (free == 0 && pctSum < pct) {
            for (std::size_t c = first; c < last; ++c)
                ColPercents[c] = MulDiv(ColPercents[c], pct, pctSum);
        } else if (share > 0) {
            for (std::size_t c = first; c < last; ++c)
                if (ColPercents[c] == 0)
                    ColPercents[c] = share;
        }
        const int p = std::max(pctSum, pct);
        // Counted again because the step above may have given the free columns a share. freeNow is
        // the number still without one, while free keeps the count from before, which the branches
        // below use to tell whether all columns had a share from the start.
        int freeMax = 0, freeNow = 0;
        for (std::size_t c = first; c < last; ++c)
            if (ColPercents[c] == 0) {
                freeMax += maxW[c];
                ++freeNow;
            }
        for (std::size_t c = first; c < last; ++c) {
            if (minDiff > 0) {
                if (free == 0)
                    minW[c] = std::max(minW[c], MulDiv(mn, ColPercents[c], p));
                else if (ColPercents[c] == 0)
                    // Free columns without any width yet share evenly.
                    minW[c] += freeMax > 0 ? MulDiv(minDiff, maxW[c], freeMax) : minDiff / freeNow;
            }
            if (maxDiff > 0) {
                if (free == 0)
                    maxW[c] = std::max(maxW[c], MulDiv(mx, ColPercents[c], p));
                else if (ColPercents[c] == 0)
                    maxW[c] += maxDiff / free;
            }
        }
        TopUp(minW, int(k), span, mn);
        TopUp(maxW, int(k), span, mx);
    });
    b.TotalMin = SumOf(minW, 0, ColCount);
    b.TotalMax = SumOf(maxW, 0, ColCount);
    return b;
}

// The narrowest and widest this table can usefully be, for the cell that holds it. The result is
// kept for the layout pass, so nested tables asked repeatedly measure their cells once; pass 0
// stands for no pass and is never reused.
TWidthBounds ThtmlTable::WidthBounds(TCanvas& canvas) {
    Initialize();
    const unsigned pass = OwnerDocument ? OwnerDocument->LayoutPass : 0;
    if (pass != 0 && pass == FBoundsPass)
        return FBounds;
    const TColumnBounds b = UseAbsolute && WidthValue == 0
                                ? AbsoluteWidthBounds(canvas)
                                : ColumnWidthBounds(canvas, PercentWidth ? 0 : WidthValue);
    // Column widths include the spacing on the left of each cell; one more spacing closes the
    // table on the right. A table width in pixels then raises both bounds, while a percentage
    // cannot, since the width it refers to is not known here.
    int totalMin = b.TotalMin + CellSpacing, totalMax = b.TotalMax + CellSpacing;
    if (!PercentWidth && WidthValue > 0) {
        totalMin = std::max(totalMin, WidthValue);
        totalMax = std::max(totalMax, WidthValue);
    }
    CaptionMinWidth = Caption.Cell.WidthBounds(canvas).Min;
    FBounds = {std::max(CaptionMinWidth, totalMin), std::max(CaptionMinWidth, totalMax)};
    FBoundsPass = pass;
    return FBounds;
}

// Columns move from minimum to maximum by the same fraction. With totals of 100 and 300 and a
// newWidth of 200, a column of 50 to 150 gets 50 + 100 * 100 / 200 = 100. The division is reached
// only when newWidth lies strictly between the totals, so it is not by zero. If the minimums do
// not fit, the table becomes wider than newWidth.
void ThtmlTable::SetWidthsAbs(TCanvas& canvas, int newWidth) {
    const TColumnBounds b = AbsoluteWidthBounds(canvas);
    if (b.TotalMin >= newWidth) {
        ColWidths = b.MinW;
    } else if (newWidth >= b.TotalMax) {
        ColWidths = b.MaxW;
    } else {
        for (int i = 0; i < ColCount; ++i) {
            const std::size_t u = std::size_t(i);
            ColWidths[u] = b.MinW[u] + MulDiv(b.MaxW[u] - b.MinW[u], newWidth - b.TotalMin,
                                              b.TotalMax - b.TotalMin);
        }
    }
}

// Makes the columns add up to newWidth, for a table with a width of its own. Expects minimums that
// total less than newWidth and the ColPercents left by ColumnWidthBounds. Percentage columns start
// at their share and the others at their minimum; the difference is then given out or taken back.
// Note that maxW comes before minW and both have the same type, so swapped arguments would
// compile.
void ThtmlTable::SetWidthsToWidth(const TColumnWidths& maxW, const TColumnWidths& minW,
                                  int newWidth) {
    std::array<bool, kMaxTableColumns + 1> fixed{};
    int free = 0, slack = 0, pctSum = 0;
    for (int i = 0; i < ColCount; ++i) {
        const std::size_t u = std::size_t(i);
        if (ColPercents[u] <= 0) {
            ColWidths[u] = minW[u];
            ++free;
            slack += maxW[u] - minW[u];
            continue;
        }
        const int a = MulDiv(newWidth, ColPercents[u], 1000);
        // A column whose minimum is no smaller than its share is held at the minimum and marked
        // fixed. It is left out of pctSum, so later shares are split among just the columns that
        // can still change.
        if (minW[u] < a) {
            ColWidths[u] = a;
            pctSum += ColPercents[u];
        } else {
            ColWidths[u] = minW[u];
            fixed[u] = true;
        }
    }
    const auto isPct = [&](std::size_t u) { return ColPercents[u] > 0; };
    int excess = SumOf(ColWidths, 0, ColCount) - newWidth;
    if (excess < 0) {
        for (int i = 0; i < ColCount; ++i) {
            const std::size_t u = std::size_t(i);
            // Spare room goes to the columns without a percentage, in proportion to how much they
            // can still use, or evenly if their content needs no more. At 600 wide, a 50 percent
            // column takes 300; a single free column with a minimum of 100 then gets the other
            // 200. Percentage columns grow past their share only if there is no other kind.
            if (free == 0) {
                if (isPct(u) && !fixed[u])
                    ColWidths[u] += MulDiv(-excess, ColPercents[u], pctSum);
            } else if (!isPct(u)) {
                ColWidths[u] +=
                    slack <= 0 ? -excess / free : MulDiv(-excess, maxW[u] - minW[u], slack);
            }
        }
    } else if (excess > 0) {
        // Percentage columns that would fall below their minimum keep it and leave the rest
        // to the others.
        for (int round = 0; round < 4; ++round) {
            bool changed = false;
            for (int i = 0; i < ColCount; ++i) {
                const std::size_t u = std::size_t(i);
                if (!isPct(u) || fixed[u])
                    continue;
                if (ColWidths[u] - MulDiv(excess, ColPercents[u], pctSum) < minW[u]) {
                    // The column gives up what it has above its minimum, and the others must then
                    // bear more, which may push another below its own minimum; hence the repeated
                    // rounds. At 400 wide with two columns of 50 percent and a free one of 100,
                    // the excess is 100. If the second needs 180 it gives 20, the remaining 80
                    // falls on the first, and the result is 120, 180 and 100.
                    excess -= ColWidths[u] - minW[u];
                    ColWidths[u] = minW[u];
                    fixed[u] = true;
                    pctSum -= ColPercents[u];
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        for (int i = 0; i < ColCount; ++i) {
            const std::size_t u = std::size_t(i);
            if (isPct(u) && !fixed[u])
                ColWidths[u] -= MulDiv(excess, ColPercents[u], pctSum);
        }
    }
    // Rounded shares rarely add up exactly. Missing pixels go to the first column; surplus ones
    // come off the first column not marked fixed, because the fixed ones are already at their
    // minimum.
    const int d = SumOf(ColWidths, 0, ColCount) - newWidth;
    if (d <= 0) {
        ColWidths[0] -= d;
    } else {
        for (int i = 0; i < ColCount; ++i)
            if (!fixed[std::size_t(i)]) {
                ColWidths[std::size_t(i)] -= d;
                break;
            }
    }
}

// Chooses how the width is divided: by pixel widths, by filling a width the table was given, by
// percentages, or by plain interpolation between minimum and maximum. Without a width of its own,
// a table whose content needs less than newWidth stays narrower.
void ThtmlTable::ArrangeColumns(TCanvas& canvas, int newWidth, bool hasWidth) {
    if (UseAbsolute && !hasWidth) {
        SetWidthsAbs(canvas, newWidth);
        return;
    }
    TColumnBounds b = ColumnWidthBounds(canvas, newWidth);
    TColumnWidths& minW = b.MinW;
    TColumnWidths& maxW = b.MaxW;
    // When even the minimums do not fit, the table sticks out instead of cutting into words. The
    // branches below may therefore rely on TotalMin being less than newWidth.
    if (b.TotalMin >= newWidth) {
        ColWidths = minW;
        return;
    }
    if (hasWidth) {
        SetWidthsToWidth(maxW, minW, newWidth);
        return;
    }
    const int pctTotal = SumOf(ColPercents, 0, ColCount);
    if (pctTotal > 0 && pctTotal <= 1000) {
        // The table width at which every column reaches its maximum with its share.
        int maxPct = 0, nonPctMax = 0;
        // A column with a maximum of 100 and a share of 250 reaches that maximum when the table is
        // 400 wide, and the largest such width counts. The columns without a share must fit in
        // what remains: 300 of content beside shares of 400 needs 300 * 1000 / 600 = 500. Shares
        // that total 1000 are treated apart, as the division would be by zero.
        for (int i = 0; i < ColCount; ++i) {
            const std::size_t u = std::size_t(i);
            if (ColPercents[u] > 0)
                maxPct = std::max(maxPct, MulDiv(maxW[u], 1000, ColPercents[u]));
            else
                nonPctMax += maxW[u];
        }
        const int implied = pctTotal < 1000 ? MulDiv(nonPctMax, 1000, 1000 - pctTotal)
                            : nonPctMax > 0 ? 30000
                                            : 0;
        const int d = std::max(maxPct, implied);
        if (newWidth >= d) {
            // The table takes the width d and not all of newWidth. With d at 500 and shares of
            // 400, the percentage columns get 200 and the others divide 300 by their maximums.
            const int rest = MulDiv(d, 1000 - pctTotal, 1000);
            for (int i = 0; i < ColCount; ++i) {
                const std::size_t u = std::size_t(i);
                if (ColPercents[u] > 0)
                    ColWidths[u] = MulDiv(d, ColPercents[u], 1000);
                else
                    ColWidths[u] = nonPctMax > 0 ? MulDiv(maxW[u], rest, nonPctMax) : 0;
            }
            return;
        }
        // Too narrow for every share: columns whose minimum exceeds their share lose it, the
        // remaining shares shrink until they fit beside the others' minimums.
        for (;;) {
            int sum = 0, pctWidth = 0;
            bool any = false;
            for (int i = 0; i < ColCount; ++i) {
                const std::size_t u = std::size_t(i);
                if (ColPercents[u] > 0) {
                    // One pixel less than the share is compared with the minimum. A column that
                    // fails turns into an ordinary one for good, and its minimum goes into sum
                    // with the others.
                    const int p = MulDiv(newWidth, ColPercents[u], 1000) - 1;
                    if (minW[u] > p) {
                        ColPercents[u] = 0;
                        sum += minW[u];
                    } else {
                        any = true;
                        pctWidth += p;
                    }
                } else {
                    sum += minW[u];
                }
            }
            if (!any)
                break;
            if (newWidth < sum + pctWidth) {
                // The shares shrink by the factor that makes them fit in newWidth - sum, and the
                // test starts over because a smaller share may now be below its minimum. The
                // factor is below 1 and the result is cut to a whole number, so each retry lowers
                // every remaining share and the loop must end. sum stays below newWidth, so the
                // factor is positive, and a pctWidth of 0 does not get here.
                for (int i = 0; i < ColCount; ++i) {
                    const std::size_t u = std::size_t(i);
                    if (ColPercents[u] > 0)
                        ColPercents[u] =
                            int(std::int64_t(ColPercents[u]) * (newWidth - sum) / pctWidth);
                }
                continue;
            }
            for (int i = 0; i < ColCount; ++i) {
                const std::size_t u = std::size_t(i);
                // Minimum and maximum become equal, so the interpolation below leaves these
                // columns as they are and moves only the others. The totals must be added up
                // again, since it divides by their difference.
                if (ColPercents[u] > 0)
                    minW[u] = maxW[u] = MulDiv(newWidth, ColPercents[u], 1000);
            }
            b.TotalMin = SumOf(minW, 0, ColCount);
            b.TotalMax = SumOf(maxW, 0, ColCount);
            break;
        }
    }
    if (newWidth < b.TotalMax && b.TotalMax != b.TotalMin) {
        for (int i = 0; i < ColCount; ++i) {
            const std::size_t u = std::size_t(i);
            ColWidths[u] =
                minW[u] + MulDiv(maxW[u] - minW[u], newWidth - b.TotalMin, b.TotalMax - b.TotalMin);
        }
    } else {
        ColWidths = maxW;
    }
}

// Fills FRowHeights. Rows are first sized by the cells that span one row, then stretched where a
// spanning cell needs more. curs is a copy that advances only while measuring; Arrange counts the
// real positions through ArrangeRow.
void ThtmlTable::MeasureRows(TCanvas& canvas, int top, int curs) {
    const int pad = 2 * CellPadding + CellSpacing;
    const std::size_t rows = Rows.Count();
    // Without row spans a row's height is final as soon as it is measured, so the tops of later
    // rows are known and cells can be laid out in place at once. With spans a row may still be
    // stretched, and everything is measured at 0 first.
    bool spans = false;
    for (const auto& row : Rows)
        for (const auto& cell : *row)
            spans = spans || (IsReal(*cell) && cell->RowSpan > 1);
    TCellList::TPlace place{top, &curs};
    // Wide sums: hostile HEIGHTs on many rows spanning each other must not overflow.
    std::vector<std::int64_t> h(rows, 0);
    // Each cell is measured once, in the pass for its row span. Spans no cell has change
    // nothing (every row is at least pad high), so only the spans present get a pass.
    struct TSpanning {
        int Span;
        std::size_t Row;
        int Need;
    };
    std::vector<TSpanning> spanning;
    for (std::size_t k = 0; k < rows; ++k) {
        bool more = false;
        h[k] = Rows[k]->MeasureRow(canvas, ColWidths, CellPadding, CellSpacing, 1, more,
                                   spans ? nullptr : &place) +
               pad;
        place.Top = int(std::min<std::int64_t>(place.Top + h[k], kMaxTableHeight));
        if (!more)
            continue;
        for (const auto& obj : *Rows[k]) {
            TCellObj& cell = *obj;
            if (!IsReal(cell) || cell.RowSpan <= 1)
                continue;
            cell.ContentHeight =
                cell.Cell
                    .ArrangeBlocks(canvas, 0,
                                   std::max(0, cell.CellW - 2 * CellPadding - CellSpacing), 0)
                    .Height;
            spanning.push_back({cell.RowSpan, k,
                                std::max(cell.ContentHeight, cell.GivenHeight - 2 * CellPadding)});
        }
    }
    // Shorter spans come first, so a wider one sees rows already stretched by those within it and
    // adds just what is still lacking. Cells with the same span and row end up side by side and
    // are merged into their largest need below.
    std::stable_sort(spanning.begin(), spanning.end(), [](const TSpanning& a, const TSpanning& b) {
        return std::tie(a.Span, a.Row) < std::tie(b.Span, b.Row);
    });
    for (std::size_t i = 0; i < spanning.size();) {
        const int span = spanning[i].Span;
        const std::size_t k = spanning[i].Row;
        int need = 0;
        for (; i < spanning.size() && spanning[i].Span == span && spanning[i].Row == k; ++i)
            need = std::max(need, spanning[i].Need);
        const std::int64_t r = std::int64_t(need) + pad;
        const std::int64_t covered = std::accumulate(
            h.begin() + std::ptrdiff_t(k), h.begin() + std::ptrdiff_t(k) + span, std::int64_t(0));
        if (r > covered) {
            // Rows of 20 and 30 under a cell that needs 75 lack 25: each gets 12 and the last one
            // the odd pixel, which makes 32 and 43.
            const std::int64_t diff = r - covered;
            for (std::size_t j = k; j < k + std::size_t(span); ++j)
                h[j] += diff / span;
            h[k + std::size_t(span) - 1] += diff % span;
        }
    }
    FRowHeights.resize(rows);
    std::int64_t total = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        // The heights together stay within kMaxTableHeight, so the sums that Arrange makes of them
        // fit an int. Once the limit is used up, further rows get a height of 0.
        FRowHeights[k] = int(std::min(h[k], kMaxTableHeight - total));
        total += FRowHeights[k];
    }
}

// Lays the table out with its top at y and its first cursor position at cursorStart. Returns the
// height the following content must move down by, which is 0 for a floating table, and the width
// of table and caption together.
TArranged ThtmlTable::Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) {
    DocTop = y;
    CursorStart = cursorStart;
    int curs = cursorStart;
    indenter.SetListLevel(y, Level);
    const int availW = indenter.RightEdgeAt(y) - indenter.LeftEdgeAt(y);
    const bool hasWidth = WidthValue >= 1;
    const int w = !hasWidth ? availW : PercentWidth ? MulDiv(availW, WidthValue, 1000) : WidthValue;
    const int newWidth = std::max(w - CellSpacing, 20);
    Initialize();

    const unsigned pass = OwnerDocument ? OwnerDocument->LayoutPass : 0;
    // Within one layout pass at an unchanged width, the column widths and row heights from the
    // last call still hold, and only the positions are worked out again. Pass 0 turns this off.
    const bool measured = pass != 0 && pass == FMeasuredPass && newWidth == FMeasuredWidth;
    FMeasuredPass = 0; // until measured again: a layout that fails leaves nothing to reuse
    if (!measured) {
        ArrangeColumns(canvas, newWidth, hasWidth);
        TableWidth = CellSpacing + SumOf(ColWidths, 0, ColCount);
        CaptionMinWidth = Caption.Cell.WidthBounds(canvas).Min;
        // A caption whose longest word is wider than the table widens the block but not the
        // columns; the grid is then centred within the block through GridX.
        BlockWidth = std::max(TableWidth, CaptionMinWidth);
    }

    FlowHeight = 0;
    CaptionHeight = 0;
    if (CaptionAbove) {
        CaptionHeight = Caption.Cell.ArrangeBlocks(canvas, y, BlockWidth, curs).Height;
        curs += Caption.Cell.IndexCount;
        FlowHeight = CaptionHeight;
        y += CaptionHeight;
    }
    if (!measured)
        MeasureRows(canvas, y, curs);
    FMeasuredPass = pass;
    FMeasuredWidth = newWidth;
    // Sums of the row heights, for the heights of cells spanning rows.
    const std::size_t rows = Rows.Count();
    // above[k] is the height of the rows before row k. Heights of 20, 30 and 40 give 0, 20, 50 and
    // 90, so a cell spanning the last two rows is 90 - 20 = 70 high, without adding up rows for
    // each cell.
    std::vector<int> above(rows + 1, 0);
    for (std::size_t k = 0; k < rows; ++k)
        above[k + 1] = above[k] + FRowHeights[k];
    // For each row, how far down from the table's top it or an earlier row reaches, spanning cells
    // included. As a running maximum it does not decrease, which the binary searches in Draw and
    // CellAtPoint depend on.
    FRowReach.assign(rows, 0);
    int reach = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        TCellList& row = *Rows[k];
        row.RowHeight = FRowHeights[k];
        row.RowSpanHeight = 0;
        row.Top = y;
        FlowHeight += row.RowHeight;
        for (const auto& cell : row) {
            const std::size_t end = std::min(rows, k + std::size_t(std::max(cell->RowSpan, 1)));
            cell->CellH = above[end] - above[k];
            row.RowSpanHeight = std::max(row.RowSpanHeight, cell->CellH);
        }
        // Must follow the loop above, as vertical alignment is computed from CellH.
        row.ArrangeRow(canvas, y, CellPadding, CellSpacing, curs);
        reach = std::max(reach, y - DocTop + std::max(row.RowSpanHeight, row.RowHeight));
        FRowReach[k] = reach;
        y += row.RowHeight;
    }
    FlowHeight += CellSpacing;
    GridHeight = FlowHeight - (CaptionAbove ? CaptionHeight : 0);
    if (!CaptionAbove) {
        CaptionHeight =
            Caption.Cell.ArrangeBlocks(canvas, DocTop + GridHeight, BlockWidth, curs).Height;
        curs += Caption.Cell.IndexCount;
        FlowHeight += CaptionHeight;
    }

    Indent = 0;
    if (BlockWidth < availW) {
        if (Justify == TJustify::Centre)
            Indent = (availW - BlockWidth) / 2;
        else if (Justify == TJustify::Right)
            Indent = availW - BlockWidth;
    }
    Indent += indenter.LeftEdgeAt(DocTop);
    GridX = (BlockWidth - TableWidth) / 2 + Indent;
    IndexCount = curs - CursorStart;
    // Keeps the painted height before a float sets FlowHeight to 0. Tests for what is in view use
    // CoverHeight, or a floating table would vanish once its top edge left the screen.
    CoverHeight = FlowHeight;
    if (Float) {
        // The text that follows flows beside the table.
        indenter.AddFloatBlock(DocTop, BlockWidth + HSpace + 1, FlowHeight,
                               Justify == TJustify::Right ? TFloatSide::Right : TFloatSide::Left);
        FlowHeight = 0;
    }
    return {FlowHeight, BlockWidth};
}

int ThtmlTable::Draw(TCanvas& canvas, const TPaintArea& area, IndentManager&, int x, int y) {
    const int result = y + FlowHeight;
    const int viewTop = OwnerDocument ? OwnerDocument->ViewTop : 0;
    const TRect clip = area.Covered();
    if (y + CoverHeight - viewTop < clip.Top || y - viewTop >= clip.Bottom)
        return result;
    // Remembered for the point queries, which get x in the same coordinates but not the table's
    // offset. They answer for where the table was last drawn.
    DrawX = x + GridX;
    if (CaptionAbove)
        Caption.Cell.Draw(canvas, area, BlockWidth, x + Indent, y);
    const int top = y + GridTop();
    std::vector<TRect> boxes;
    // Rows are drawn where the layout placed them, moved with the table; only those that
    // reach into the painted band.
    const int shift = y - DocTop;
    // Converts the clip's top from view to table coordinates and skips the rows that, spanning
    // cells included, end above it. The loop stops at the first row below the clip, since row tops
    // do not decrease.
    const auto first = std::lower_bound(FRowReach.begin(), FRowReach.end(), clip.Top + viewTop - y);
    for (std::size_t k = std::size_t(first - FRowReach.begin());
         k < Rows.Count() && k < FRowReach.size(); ++k) {
        TCellList& row = *Rows[k];
        if (row.Top + shift - viewTop >= clip.Bottom)
            break;
        row.Draw(canvas, area, *this, DrawX, row.Top + shift, BorderShown ? &boxes : nullptr);
    }
    if (BorderShown) {
        // The border colour shows in the spacing between the cells.
        const TRect band{DrawX, std::max(clip.Top - 1, top - viewTop), DrawX + TableWidth,
                         std::min(clip.Bottom, top + GridHeight - viewTop)};
        canvas.Brush.Color = FrameColor | kPaletteRelative;
        canvas.Brush.Style = TBrushStyle::Solid;
        FillAround(canvas, band, boxes);
    }
    if (Border) {
        const int bottom = Rows.Empty() ? top : Rows.Last()->Top + shift + Rows.Last()->RowHeight;
        Draw3DRect(canvas, OwnerDocument ? OwnerDocument->Background : clWhite, DrawX,
                   top - viewTop, DrawX + TableWidth - 1, bottom + CellSpacing - viewTop - 1, true);
    }
    if (!CaptionAbove)
        Caption.Cell.Draw(canvas, area, BlockWidth, x + Indent, y + GridHeight);
    return result;
}

// y counts from the table's top. A caption below has no lower limit here; the callers have already
// turned away points beneath the table.
bool ThtmlTable::InCaptionBand(int x, int y) const {
    const int left = DrawX - GridX + Indent;
    if (x < left || x > left + BlockWidth)
        return false;
    return CaptionAbove ? y >= 0 && y < CaptionHeight : y >= GridHeight;
}

bool ThtmlTable::InGridBand(int x, int y) const {
    const int top = GridTop();
    return x >= DrawX && x <= DrawX + TableWidth && y >= top && y < top + GridHeight;
}

// Finds the real cell under a point and sets rowTop, relative to the table, on a hit only. A cell
// spanning rows belongs to the row it starts in, so the search may start at a row above y;
// placeholders are passed over. upper_bound is right here because a row that reaches exactly to y
// ends just before it.
const TCellObj* ThtmlTable::CellAtPoint(int x, int y, int& rowTop) const {
    const auto first = std::upper_bound(FRowReach.begin(), FRowReach.end(), y);
    for (std::size_t k = std::size_t(first - FRowReach.begin());
         k < Rows.Count() && k < FRowReach.size(); ++k) {
        const TCellList& row = *Rows[k];
        const int top = row.Top - DocTop;
        if (top > y)
            break;
        int xx = DrawX;
        for (std::size_t i = 0; i < row.Count(); ++i) {
            const TCellObj* cell = row[i];
            if (IsReal(*cell) && xx <= x && x < xx + cell->CellW && top <= y &&
                y < top + cell->CellH) {
                rowTop = top;
                return cell;
            }
            xx += ColWidths[std::min(i, std::size_t(kMaxTableColumns))];
        }
    }
    return nullptr;
}

// Where the cell's content starts below the table's top. Subtracting it turns a y in the table
// into a y in the cell, and adding it turns an answer back.
int ThtmlTable::ContentTop(const TCellObj& cell, int rowTop) const {
    return rowTop + CellSpacing + CellPadding + cell.YIndent;
}

std::optional<TLinkHit> ThtmlTable::LinkAtPoint(TCanvas& canvas, int x, int y) const {
    if (y > CoverHeight)
        return std::nullopt;
    if (InCaptionBand(x, y))
        return Caption.Cell.LinkAtPoint(canvas, x, y - CaptionOffset());
    int top = 0;
    if (const TCellObj* cell = InGridBand(x, y) ? CellAtPoint(x, y, top) : nullptr)
        return cell->Cell.LinkAtPoint(canvas, x, y - ContentTop(*cell, top));
    return std::nullopt;
}

std::optional<TImageHit> ThtmlTable::ImageObjAtPoint(int x, int y) const {
    if (y > CoverHeight)
        return std::nullopt;
    if (InCaptionBand(x, y))
        return Caption.Cell.ImageObjAtPoint(x, y - CaptionOffset());
    int top = 0;
    if (const TCellObj* cell = InGridBand(x, y) ? CellAtPoint(x, y, top) : nullptr)
        return cell->Cell.ImageObjAtPoint(x, y - ContentTop(*cell, top));
    return std::nullopt;
}

std::optional<TCaretHit> ThtmlTable::IndexAtPoint(TCanvas& canvas, int x, int y) const {
    if (y > FlowHeight)
        return std::nullopt;
    int offset = 0;
    std::optional<TCaretHit> hit;
    int top = 0;
    if (InCaptionBand(x, y)) {
        offset = CaptionOffset();
        hit = Caption.Cell.IndexAtPoint(canvas, x, y - offset);
    } else if (const TCellObj* cell = InGridBand(x, y) ? CellAtPoint(x, y, top) : nullptr) {
        offset = ContentTop(*cell, top);
        hit = cell->Cell.IndexAtPoint(canvas, x, y - offset);
    }
    // The caption or cell answers relative to its own top, so the offset taken off for the
    // question is added back.
    if (hit)
        hit->CaretY += offset;
    return hit;
}

// Searches in cursor order: a caption above, the cells row by row, a caption below, so the first
// match found is the nearest one. Cells that end at or before from are skipped without looking at
// their text.
std::optional<int> ThtmlTable::SearchFrom(int from, std::u32string_view toFind,
                                          bool matchCase) const {
    if (CaptionAbove)
        if (std::optional<int> r = Caption.Cell.SearchFrom(from, toFind, matchCase))
            return r;
    for (const auto& row : Rows)
        for (const auto& cell : *row)
            if (HoldsBlocks(*cell) && cell->Cell.CursorStart + cell->Cell.IndexCount > from)
                if (std::optional<int> r = cell->Cell.SearchFrom(from, toFind, matchCase))
                    return r;
    if (!CaptionAbove)
        return Caption.Cell.SearchFrom(from, toFind, matchCase);
    return std::nullopt;
}

std::optional<TPoint> ThtmlTable::IndexToPoint(TCanvas& canvas, int cursor) const {
    if (IndexCount == 0 || cursor > CursorStart + IndexCount)
        return std::nullopt;
    // A cell answers in its own coordinates; the table's holding cell is asking: X moves by
    // where the cell's content is drawn in the table (as Draw places it).
    auto moved = [](std::optional<TPoint> p, int dx) {
        if (p)
            p->X += dx;
        return p;
    };
    if (CaptionAbove)
        if (std::optional<TPoint> p = Caption.Cell.IndexToPoint(canvas, cursor))
            return moved(p, Indent);
    for (const auto& row : Rows) {
        // Starts where the content of the first column is drawn, and then moves on by column
        // widths, placeholders included. Y is passed on as the cell gave it.
        int x = GridX + CellSpacing + CellPadding;
        for (std::size_t i = 0; i < row->Count(); ++i) {
            const TCellObj& cell = *(*row)[i];
            if (HoldsBlocks(cell))
                if (std::optional<TPoint> p = cell.Cell.IndexToPoint(canvas, cursor))
                    return moved(p, x);
            x += ColWidths[std::min(i, std::size_t(kMaxTableColumns))];
        }
    }
    if (!CaptionAbove)
        return moved(Caption.Cell.IndexToPoint(canvas, cursor), Indent);
    return std::nullopt;
}

std::optional<TCharHit> ThtmlTable::CharAtIndex(int pos) const {
    if (IndexCount == 0 || pos < CursorStart || pos > CursorStart + IndexCount)
        return std::nullopt;
    if (std::optional<TCharHit> hit = Caption.Cell.CharAtIndex(pos))
        return hit;
    for (const auto& row : Rows)
        for (const auto& cell : *row)
            if (HoldsBlocks(*cell))
                if (std::optional<TCharHit> hit = cell->Cell.CharAtIndex(pos))
                    return hit;
    return std::nullopt;
}

void ThtmlTable::CollectLinks(std::vector<TLinkSpan>& links) const {
    Caption.Cell.CollectLinks(links);
    for (const auto& row : Rows)
        for (const auto& cell : *row)
            if (HoldsBlocks(*cell))
                cell->Cell.CollectLinks(links);
}

void ThtmlTable::VisitText(const TTextVisitor& visit) const {
    if (CaptionAbove)
        Caption.Cell.VisitText(visit);
    for (const auto& row : Rows)
        for (const auto& cell : *row)
            if (HoldsBlocks(*cell))
                cell->Cell.VisitText(visit);
    if (!CaptionAbove)
        Caption.Cell.VisitText(visit);
}

void ThtmlTable::CopySelection(SelTextCount& sink, int selFrom, int selTo) {
    if (CaptionAbove)
        Caption.Cell.CopySelection(sink, selFrom, selTo);
    for (const auto& row : Rows)
        for (const auto& cell : *row)
            if (HoldsBlocks(*cell))
                cell->Cell.CopySelection(sink, selFrom, selTo);
    if (!CaptionAbove)
        Caption.Cell.CopySelection(sink, selFrom, selTo);
}

void ThtmlTable::ReapplyFonts() {
    // Widths and heights measured with the old fonts no longer hold. A stored pass of 0 matches no
    // current pass, so the next WidthBounds and Arrange measure again.
    FMeasuredPass = FBoundsPass = 0;
    for (const auto& row : Rows)
        row->ReapplyFonts();
    Caption.ReapplyFonts();
}

void ThtmlTable::Dump(std::string& out, int depth) const {
    DumpHeader(out, depth);
    out += " cols=" + std::to_string(ColCount) + " width=" + std::to_string(TableWidth) +
           " block=" + std::to_string(BlockWidth) + " grid=" + std::to_string(GridHeight) +
           " indent=" + std::to_string(Indent) + " gridx=" + std::to_string(GridX) +
           " spacing=" + std::to_string(CellSpacing) + " padding=" + std::to_string(CellPadding);
    if (Float)
        out += Justify == TJustify::Right ? " float=right" : " float=left";
    out += '\n';
    const std::string indent(std::size_t(depth) * 2 + 2, ' ');
    if (Caption.Cell.Count() > 0) {
        out += indent + "caption " + (CaptionAbove ? "above" : "below") +
               " h=" + std::to_string(CaptionHeight) + '\n';
        Caption.Cell.Dump(out, depth + 2);
    }
    for (const auto& row : Rows) {
        out += indent + "row y=" + std::to_string(row->Top) +
               " h=" + std::to_string(row->RowHeight) +
               " spanh=" + std::to_string(row->RowSpanHeight) + '\n';
        // x follows the columns as Draw does, but from GridX, without the offset known only when
        // drawing. Positions and sizes are printed without the spacing, so they describe the box
        // that gets painted.
        int x = GridX;
        for (std::size_t i = 0; i < row->Count(); ++i) {
            const TCellObj& cell = *(*row)[i];
            out += indent + "  ";
            if (!IsReal(cell)) {
                out += "span col=" + std::to_string(i) + '\n';
            } else {
                out += "cell col=" + std::to_string(i) + " x=" + std::to_string(x + CellSpacing) +
                       " w=" + std::to_string(cell.CellW - CellSpacing) +
                       " h=" + std::to_string(cell.CellH - CellSpacing) +
                       " content=" + std::to_string(cell.ContentHeight) +
                       " yindent=" + std::to_string(cell.YIndent);
                if (cell.ColSpan > 1)
                    out += " colspan=" + std::to_string(cell.ColSpan);
                if (cell.RowSpan > 1)
                    out += " rowspan=" + std::to_string(cell.RowSpan);
                if (cell.Cell.HasBackground)
                    out += " bg";
                out += '\n';
                cell.Cell.Dump(out, depth + 3);
            }
            x += ColWidths[std::min(i, std::size_t(kMaxTableColumns))];
        }
    }
}

} // namespace lectorn
