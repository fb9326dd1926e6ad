#include "document/section_base.h"

#include "document/section_list.h"

namespace lectorn {

void TSectionBase::CopySelection() {}

int TSectionBase::Arrange(TCanvas&, int y, IndentManager& indenter, int& maxWidth, int& curs) {
    DocTop = y; // for the structural dump; painting records it again
    CursorStart = curs;
    CoverHeight = FlowHeight;
    maxWidth = indenter.ColumnWidth;
    return FlowHeight;
}

int TSectionBase::Draw(TCanvas&, const TRect&, IndentManager&, int, int y) {
    DocTop = y;
    return y + FlowHeight;
}

bool TSectionBase::LinkAtPoint(TCanvas&, int, int, std::unique_ptr<TUrlTarget>&, TInlineControl*&) {
    return false;
}

bool TSectionBase::ImageObjAtPoint(int, int, TInlineImage*&, int&, int&) {
    return false;
}

int TSectionBase::IndexAtPoint(TCanvas&, int, int, int&, int&, int&, TCell*&, bool&) {
    return -1;
}

int TSectionBase::SearchFrom(int, std::u32string_view, bool) {
    return -1;
}
bool TSectionBase::IndexToPoint(TCanvas&, int, int&, int&) {
    return false;
}
bool TSectionBase::CharAtIndex(int, char32_t&, TSectionBase*&) {
    return false;
}
void TSectionBase::ReapplyFonts() {
    UpdateSpacing();
}
void TSectionBase::UpdateSpacing() {}

void TSectionBase::WidthBounds(TCanvas&, int& min, int& max) {
    min = max = 0;
}

void TSectionBase::AttachTo(TSectionList* list) {
    OwnerDocument = list;
    UpdateSpacing();
}

void TSectionBase::DumpHeader(std::string& out, int depth) const {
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
