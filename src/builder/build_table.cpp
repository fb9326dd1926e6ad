/*
 * A table is put together from the inside out: a cell is opened, filled by the caller through the
 * returned pointer and appended to the row, and the row is then appended to the table. Row
 * alignments are remembered so that cells without their own can take them. The calls must keep
 * this order, with AppendCell before CloseRow or Finish, since neither of those picks up an open
 * cell.
 */
#include "builder/build_table.h"

#include "util/string_helpers.h"

namespace lectorn {

std::optional<TJustify> CellAlign(const TAttributeList& attributes) {
    const TAttribute* align = attributes.Find(symALIGN);
    return align ? AlignValue(align->Text) : std::nullopt;
}

TVAlign CellVAlign(const TAttributeList& attributes, TVAlign fallback) {
    const TAttribute* valign = attributes.Find(symVALIGN);
    if (!valign)
        return fallback;
    // Nine characters are one more than "baseline" has, so a longer word that begins with it still
    // fails to match.
    const std::u32string v = LowerAscii(std::u32string_view(valign->Text).substr(0, 9));
    if (v == U"top" || v == U"baseline")
        return TVAlign::Top;
    if (v == U"middle")
        return TVAlign::Middle;
    if (v == U"bottom")
        return TVAlign::Bottom;
    return fallback;
}

TTableReader::TTableReader(TSectionList& document, const TAttributeList& attributes,
                           TJustify justify, TCell* enclosing, int level)
    : Enclosing(enclosing), FDocument(document),
      FTable(std::make_unique<ThtmlTable>(&document, attributes, justify, enclosing, level)) {}

// Replaces a row that is still open, along with its cells, so CloseRow has to come first.
void TTableReader::OpenRow(const TAttributeList* trAttributes) {
    FRow = std::make_unique<TCellList>();
    FRowJustify = trAttributes ? CellAlign(*trAttributes) : std::nullopt;
    FRowVAlign = trAttributes ? CellVAlign(*trAttributes, TVAlign::Middle) : TVAlign::Middle;
    if (trAttributes)
        FRow->SetRowAttributes(*trAttributes);
}

void TTableReader::CloseRow() {
    // The move leaves FRow null, which is what RowOpen tests, and makes a second call harmless.
    if (FRow)
        FTable->Rows.Add(std::move(FRow));
}

TTableReader::TOpenedCell TTableReader::OpenCell(const TAttributeList& attributes,
                                                 TJustify kindJustify) {
    // A TD with ALIGN right in a centred row is right aligned; without its own ALIGN it is
    // centred.
    const TJustify justify = CellAlign(attributes).value_or(FRowJustify.value_or(kindJustify));
    FCell = std::make_unique<TCellObj>(&FDocument, &attributes, CellVAlign(attributes, FRowVAlign));
    return {&FCell->Cell, justify};
}

void TTableReader::AppendCell() {
    // Without an open row the cell and its content are discarded.
    if (FCell && FRow)
        FRow->Add(std::move(FCell));
    FCell.reset();
}

TCell* TTableReader::OpenCaption(const TAttributeList& attributes) {
    // Any ALIGN other than "bottom" puts the caption above; without ALIGN the table's own default
    // stands.
    if (const TAttribute* align = attributes.Find(symALIGN))
        FTable->CaptionAbove = LowerAscii(align->Text) != U"bottom";
    return &FTable->Caption.Cell;
}

// Must be the last call, as the reader has no table afterwards.
std::unique_ptr<ThtmlTable> TTableReader::Finish() {
    CloseRow();
    return std::move(FTable);
}

} // namespace lectorn
