// A TABLE block: rows of cell objects turned into a rectangular grid of at most 30 columns,
// column widths fitted to the width available from the cells' width limits, rows as tall as
// their tallest cell, an optional caption above or below, and placement left, centred, right
// or floating beside the text that follows. Point lookups, find, caret and copy pass through
// the caption and the cells in cursor order: top caption, cells row by row, bottom caption.
#pragma once

#include "document/cell.h"

#include <array>
#include <vector>

namespace lectorn {

constexpr int kMaxTableColumns = 30;
inline constexpr const char* kTooManyColumnsMessage = "Table has too many Columns";

// Per-column values, indexed by grid column.
using TColumnWidths = std::array<int, kMaxTableColumns + 1>;

// The width limits of every column and their sums.
struct TColumnBounds {
    int TotalMin = 0;
    int TotalMax = 0;
    TColumnWidths MinW{};
    TColumnWidths MaxW{};
};

class ThtmlTable;

// One row. After the grid is built, object k stands for column k; placeholders (ColSpan 0)
// fill the places that cells spanning columns or rows cover.
class TCellList : public TFreeList<TCellObj> {
public:
    // TR attributes: BGCOLOR.
    void SetRowAttributes(const TAttributeList& attributes);
    // Cells without a background of their own take the row's.
    void ApplyRowBackground();
    void ReapplyFonts();
    // Where a row is measured: at document Y Top with its cursor indexes from *Curs on (which
    // is advanced), when the row's place is known already.
    struct TPlace {
        int Top;
        int* Curs;
    };
    // Sets every real cell's CellW from the column widths and lays out the content of those
    // spanning `span` rows to measure its height (ContentHeight); the largest need. Without a
    // place, content is laid out at y 0 and takes no cursor positions. more tells whether a
    // cell spans more rows than span.
    int MeasureRow(TCanvas& canvas, const TColumnWidths& colWidths, int cellPadding,
                   int cellSpacing, int span, bool& more, const TPlace* place = nullptr);
    // Lays the content of every cell out at its final place, document Y y being the row top,
    // the cursor indexes from curs on (curs is advanced past them); content measured in
    // that very place already stays as it is.
    void ArrangeRow(TCanvas& canvas, int y, int cellPadding, int cellSpacing, int& curs);
    // Paints the row with its top at document Y y, the grid's left edge at window x; returns
    // y + RowHeight. The boxes it paints are added to cutOut when given.
    int Draw(TCanvas& canvas, const TPaintArea& area, const ThtmlTable& table, int x, int y,
             std::vector<TRect>* cutOut);

    int RowHeight = 0;
    int RowSpanHeight = 0;
    bool HasBackground = false;
    TColor BackColor = clWhite;
    int Top = 0; // document Y of the row's top from the last layout
};

class ThtmlTable : public TSectionBase {
public:
    // justify: the alignment in force where the table starts; ownerCell: the cell the table
    // stands in; level: the list level it stands at.
    ThtmlTable(TSectionList* document, const TAttributeList& attributes, TJustify justify,
               TCell* ownerCell, int level);

    void CopySelection(SelTextCount& sink, int selFrom, int selTo) override;
    TArranged Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) override;
    int Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
             int y) override;
    std::optional<TLinkHit> LinkAtPoint(TCanvas& canvas, int x, int y) const override;
    std::optional<TImageHit> ImageObjAtPoint(int x, int y) const override;
    std::optional<TCaretHit> IndexAtPoint(TCanvas& canvas, int x, int y) const override;
    std::optional<int> SearchFrom(int from, std::u32string_view toFind,
                                  bool matchCase) const override;
    std::optional<TPoint> IndexToPoint(TCanvas& canvas, int cursor) const override;
    std::optional<TCharHit> CharAtIndex(int pos) const override;
    void CollectLinks(std::vector<TLinkSpan>& links) const override;
    void VisitText(const TTextVisitor& visit) const override;
    void ReapplyFonts() override;
    TWidthBounds WidthBounds(TCanvas& canvas) override;

    void Dump(std::string& out, int depth) const override;
    const char* KindName() const override { return "ThtmlTable"; }

    // Builds the grid once (placeholders for spans); raises EProcessError beyond 30 columns.
    void Initialize();
    // Column limits from the cells' content, pixel WIDTHs of cells included.
    TColumnBounds AbsoluteWidthBounds(TCanvas& canvas);
    // Column limits with percentages (ColPercents); pixel WIDTHs count as percentages of
    // avail (none when avail is 0).
    TColumnBounds ColumnWidthBounds(TCanvas& canvas, int avail);
    void SetWidthsAbs(TCanvas& canvas, int newWidth);
    // Fits the columns to an explicit width.
    void SetWidthsToWidth(const TColumnWidths& maxW, const TColumnWidths& minW, int newWidth);

    TFreeList<TCellList> Rows;
    TCellObj Caption;
    bool Initialized = false;
    bool Border = false;
    bool CaptionAbove = true;
    int GridX = 0;  // grid's left edge from the X the table is drawn at
    int Indent = 0; // block's left edge from that X (layout X of the cell, in the cell)
    TJustify Justify;
    bool Float = false;
    int ColCount = 0;
    int TableWidth = 0;
    int BlockWidth = 0;
    int WidthValue = 0; // pixels, or tenths of a percent when PercentWidth
    bool PercentWidth = false;
    bool UseAbsolute = false;
    int CaptionHeight = 0;
    int GridHeight = 0;
    int CellPadding = 1;
    int CellSpacing = 2;
    int CaptionMinWidth = 0;
    TColumnWidths ColWidths{};
    TColumnWidths ColPercents{};
    int HSpace = 5;
    int Level;
    int DrawX = 0; // window X of the grid's left edge at the last paint
    bool HasBackground = false;
    bool BorderShown = false;
    TColor BackColor = clWhite;
    TColor FrameColor = clBlack;
    TCell* OwnerCell;

private:
    // Runs the passes over the cells by column span, 1 first, while some cell spans more
    // columns; visit gets each real cell of the pass, its column, and its content's limits
    // widened by the padding and spacing.
    template <class Visit> void ForEachBySpan(TCanvas& canvas, const Visit& visit);
    // The grid's rows and the real cell under a point (y relative to the table's top, x in
    // the coordinates of the last paint); null when none.
    const TCellObj* CellAtPoint(int x, int y, int& rowTop) const;
    bool InCaptionBand(int x, int y) const;
    bool InGridBand(int x, int y) const;
    // The caption's top relative to the table's top.
    int CaptionOffset() const { return CaptionAbove ? 0 : GridHeight; }
    // The top of a cell's content relative to the table's top, its row's being rowTop.
    int ContentTop(const TCellObj& cell, int rowTop) const;
    // Top of the grid relative to the table's top.
    int GridTop() const { return CaptionAbove ? CaptionHeight : 0; }
    void ArrangeColumns(TCanvas& canvas, int newWidth, bool hasWidth);
    // Row heights into FRowHeights. Without cells spanning rows, every row's place is known
    // as it is measured: its content is measured there, from document Y top and cursor
    // index curs on, and need not be laid out again.
    void MeasureRows(TCanvas& canvas, int top, int curs);
    // The calls a table's first measurement gets from the table around it repeat themselves
    // at the same width when it places the cell: within one layout of the document, the
    // column widths and row heights worked out for a width are used again.
    unsigned FMeasuredPass = 0;
    int FMeasuredWidth = -1;
    // Likewise the table's width limits, which every table around it asks for again.
    unsigned FBoundsPass = 0;
    TWidthBounds FBounds;
    std::vector<int> FRowHeights;
    // For each row, the lowest bottom (top + RowSpanHeight) of the rows up to it, relative
    // to the table's top: painting and hit tests start at the first row that can reach a Y.
    std::vector<int> FRowReach;
};

} // namespace lectorn
