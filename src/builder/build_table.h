// The table reader's own state: the table being read, its open row and cell, and how TR, TD,
// TH and CAPTION attributes shape them. The builder drives it from its symbol loop and keeps
// the build state (current cell and section, fonts, style) itself.
#pragma once

#include "document/table.h"

#include <memory>
#include <optional>

namespace lectorn {

// ALIGN of a row or cell; nothing when it has none the table reader knows.
std::optional<TJustify> CellAlign(const TAttributeList& attributes);
// VALIGN: "top" and "baseline" Top, "middle" Middle, "bottom" Bottom, otherwise (or none)
// fallback.
TVAlign CellVAlign(const TAttributeList& attributes, TVAlign fallback);

class TTableReader {
public:
    // attributes: the TABLE tag's; justify: the alignment in force; enclosing: the cell the
    // table will stand in; level: the list level it stands at.
    TTableReader(TSectionList& document, const TAttributeList& attributes, TJustify justify,
                 TCell* enclosing, int level);

    bool RowOpen() const { return FRow != nullptr; }
    // Opens a row for a TR (its ALIGN, VALIGN and BGCOLOR), or a plain one for a cell that
    // comes without a TR.
    void OpenRow(const TAttributeList* trAttributes);
    // Appends the open row to the table; no row is open afterwards.
    void CloseRow();
    // A new cell object for a TD or TH in the open row: the content to build into, and its
    // justification: its own ALIGN, else the row's, else kindJustify (the cell kind's).
    struct TOpenedCell {
        TCell* Content;
        TJustify Justify;
    };
    TOpenedCell OpenCell(const TAttributeList& attributes, TJustify kindJustify);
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
    std::optional<TJustify> FRowJustify;
    TVAlign FRowVAlign = TVAlign::Middle;
    std::unique_ptr<TCellObj> FCell;
};

} // namespace lectorn
