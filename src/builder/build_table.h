// The table reader's own state: the table being read, its open row and cell, and how TR, TD,
// TH and CAPTION attributes shape them. The builder drives it from its symbol loop and keeps
// the build state (current cell and section, fonts, style) itself.
#pragma once

#include "document/table.h"

#include <memory>

namespace lectorn {

// ALIGN of a row or cell: "left" 1, "center" 2, "right" 3, otherwise (or none) 0.
int CellAlign(const TAttributeList& attributes);
// VALIGN: "top" and "baseline" 0, "middle" 1, "bottom" 2, otherwise (or none) fallback.
int CellVAlign(const TAttributeList& attributes, int fallback);

class TTableReader {
public:
    // attributes: the TABLE tag's; justify: the alignment in force; enclosing: the cell the
    // table will stand in; level: the list level it stands at.
    TTableReader(TSectionList& document, const TAttributeList& attributes, int justify,
                 TCell* enclosing, int level);

    bool RowOpen() const { return FRow != nullptr; }
    // Opens a row for a TR (its ALIGN, VALIGN and BGCOLOR), or a plain one for a cell that
    // comes without a TR.
    void OpenRow(const TAttributeList* trAttributes);
    // Appends the open row to the table; no row is open afterwards.
    void CloseRow();
    // A new cell object for a TD or TH in the open row; returns the content to build into.
    // The cell's justification: its own ALIGN, else the row's, else the cell kind's.
    TCell* OpenCell(const TAttributeList& attributes, bool header, int& justify);
    // Appends the open cell object to the open row.
    void AppendCell();
    // CAPTION: where it goes, and the content to build into.
    TCell* OpenCaption(const TAttributeList& attributes);
    // The table with an open row appended.
    std::unique_ptr<ThtmlTable> Finish();

    TCell* Enclosing;

private:
    TSectionList& FDocument;
    std::unique_ptr<ThtmlTable> FTable;
    std::unique_ptr<TCellList> FRow;
    int FRowJustify = 0;
    int FRowVAlign = 1;
    std::unique_ptr<TCellObj> FCell;
};

} // namespace lectorn
