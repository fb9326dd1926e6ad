/*
 * Assembles a table as its tags are read, holding the open row and open cell apart until each is
 * moved into its parent. The expected order is OpenRow, then OpenCell and AppendCell for each
 * cell, then CloseRow. Finish comes last, as it gives the table away.
 */
#include "builder/build_table.h"

#include "util/string_helpers.h"

namespace lectorn {

// Zero means that no alignment was given, which OpenCell tests for.
int CellAlign(const TAttributeList& attributes) {
    const TAttribute* align = attributes.Find(symALIGN);
    return align ? AlignValue(align->Text, 0) : 0;
}

int CellVAlign(const TAttributeList& attributes, int fallback) {
    const TAttribute* valign = attributes.Find(symVALIGN);
    if (!valign)
        return fallback;
    // Nine characters are one more than "baseline" has, so a longer word cannot match by its
    // beginning.
    const std::u32string v = LowerAscii(std::u32string_view(valign->Text).substr(0, 9));
    if (v == U"top" || v == U"baseline")
        return 0;
    if (v == U"middle")
        return 1;
    if (v == U"bottom")
        return 2;
    return fallback;
}

TTableReader::TTableReader(TSectionList& document, const TAttributeList& attributes,
                           int justify, TCell* enclosing, int level)
    : Enclosing(enclosing), FDocument(document),
      FTable(std::make_unique<ThtmlTable>(&document, attributes, justify, enclosing, level)) {}

void TTableReader::OpenRow(const TAttributeList* trAttributes) {
    // Replaces any row still open, so CloseRow must come first to keep it.
    FRow = std::make_unique<TCellList>();
    FRowJustify = trAttributes ? CellAlign(*trAttributes) : 0;
    FRowVAlign = trAttributes ? CellVAlign(*trAttributes, 1) : 1;
    if (trAttributes)
        FRow->SetRowAttributes(*trAttributes);
}

void TTableReader::CloseRow() {
    // The move leaves FRow null, so the extra CloseRow in Finish adds nothing.
    if (FRow)
        FTable->Rows.Add(std::move(FRow));
}

TCell* TTableReader::OpenCell(const TAttributeList& attributes, bool header, int& justify) {
    // The cell's own ALIGN wins, then the row's; a header cell with neither gets 2, a data cell 1.
    justify = FRowJustify != 0 ? FRowJustify : header ? 2 : 1;
    if (const int own = CellAlign(attributes); own != 0)
        justify = own;
    FCell = std::make_unique<TCellObj>(&FDocument, &attributes,
                                       TVAlign(CellVAlign(attributes, FRowVAlign)));
    return &FCell->Cell;
}

void TTableReader::AppendCell() {
    if (FCell && FRow)
        FRow->Add(std::move(FCell));
    // A cell closed with no row open is discarded.
    FCell.reset();
}

TCell* TTableReader::OpenCaption(const TAttributeList& attributes) {
    if (const TAttribute* align = attributes.Find(symALIGN))
        FTable->CaptionAbove = LowerAscii(align->Text) != U"bottom";
    return &FTable->Caption.Cell;
}

std::unique_ptr<ThtmlTable> TTableReader::Finish() {
    CloseRow();
    return std::move(FTable);
}

} // namespace lectorn
