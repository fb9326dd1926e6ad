/*
 * Gives a block without text its default behaviour: layout and painting advance by FlowHeight
 * alone, and point, index and search queries miss. Derived blocks override what they need. Arrange
 * must run before CursorStart means anything to VisitText, while DocTop is refreshed by both
 * Arrange and Draw.
 */
#include "document/section_base.h"

#include "document/section_list.h"

namespace lectorn {

void TSectionBase::CopySelection(SelTextCount&, int, int) {}

TArranged TSectionBase::Arrange(TCanvas&, int y, IndentManager& indenter, int cursorStart) {
    DocTop = y; // for the structural dump; painting records it again
    CursorStart = cursorStart;
    // With no content reaching past its flow, the block covers just FlowHeight. IndexCount stays
    // as it is, 0 unless something else set it.
    CoverHeight = FlowHeight;
    return {FlowHeight, indenter.ColumnWidth};
}

int TSectionBase::Draw(TCanvas&, const TPaintArea&, IndentManager&, int, int y) {
    DocTop = y;
    return y + FlowHeight;
}

std::optional<TLinkHit> TSectionBase::LinkAtPoint(TCanvas&, int, int) const {
    return std::nullopt;
}

std::optional<TImageHit> TSectionBase::ImageObjAtPoint(int, int) const {
    return std::nullopt;
}

std::optional<TCaretHit> TSectionBase::IndexAtPoint(TCanvas&, int, int) const {
    return std::nullopt;
}

std::optional<int> TSectionBase::SearchFrom(int, std::u32string_view, bool) const {
    return std::nullopt;
}

void TSectionBase::VisitText(const TTextVisitor& visit) const {
    // A block whose Text() is null is skipped, so an override of Text() is enough to make a
    // section searchable.
    if (const TSectionText* text = Text())
        visit(CursorStart, *text);
}

std::optional<TPoint> TSectionBase::IndexToPoint(TCanvas&, int) const {
    return std::nullopt;
}

std::optional<TCharHit> TSectionBase::CharAtIndex(int) const {
    return std::nullopt;
}

void TSectionBase::ReapplyFonts() {
    UpdateSpacing();
}

void TSectionBase::UpdateSpacing() {}

TWidthBounds TSectionBase::WidthBounds(TCanvas&) {
    return {};
}

void TSectionBase::AttachTo(TSectionList* list) {
    // The owner is set first, so that an UpdateSpacing override can already read the list.
    OwnerDocument = list;
    UpdateSpacing();
}

void TSectionBase::DumpHeader(std::string& out, int depth) const {
    // Two spaces per depth level; the line is left open for the caller to end.
    out.append(std::size_t(depth) * 2, ' ');
    out += KindName();
    out += " top=" + std::to_string(DocTop) + " flow=" + std::to_string(FlowHeight) +
           " cover=" + std::to_string(CoverHeight) + " curs=" + std::to_string(CursorStart) + "+" +
           std::to_string(IndexCount);
}

void TSectionBase::Dump(std::string& out, int depth) const {
    DumpHeader(out, depth);
    out += '\n';
}

} // namespace lectorn
