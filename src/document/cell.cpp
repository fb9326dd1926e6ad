#include "document/cell.h"

#include "document/block_elements.h"
#include "document/line_planner.h"
#include "document/section_list.h"
#include "html/parse_color.h"
#include "platform/exceptions.h"
#include "util/limits.h"

#include <algorithm>

namespace lectorn {

void TCell::Add(std::unique_ptr<TSectionBase> section) {
    if (!section)
        return;
    section->FinishBuilding();
    TSectionBase* block = TFreeList::Add(std::move(section));
    block->AttachTo(RootDocument);
}

int TCell::ArrangeBlocks(TCanvas& canvas, int y, int width, int& docWidth, int& curs) {
    Indenter.ClearAll();
    Indenter.ResetEdges(0, width);
    Indenter.ColumnWidth = width;
    DocTop = y;
    CursorStart = curs;
    int h = 0;
    docWidth = 0;
    TLinePlanner planner(*this, width);
    for (std::size_t i = 0; i < Count();) {
        TSectionBase* block = (*this)[i];
        try {
            int w = 0;
            h += block->Arrange(canvas, y + h, Indenter, w, curs);
            docWidth = std::max(docWidth, w);
            ++i;
        } catch (const EProcessError& e) {
            if (RootDocument && RootDocument->OnLayoutError)
                RootDocument->OnLayoutError(e.Message);
            Delete(i);
        }
    }
    planner.LaidOut();
    IndexCount = curs - CursorStart;
    FTops.clear();
    FMaxBottoms.clear();
    int lowest = y;
    for (const auto& block : *this) {
        FTops.push_back(block->DocTop);
        lowest = std::max(lowest, block->DocTop + std::max(block->FlowHeight, block->CoverHeight));
        FMaxBottoms.push_back(lowest);
    }
    FFlowBottom = y + h;
    return std::max(h, Indenter.FloatsBottom() - DocTop);
}

void TCell::WidthBounds(TCanvas& canvas, int& min, int& max) {
    min = max = 0;
    for (const auto& block : *this) {
        int bmin = 0, bmax = 0;
        block->WidthBounds(canvas, bmin, bmax);
        min = std::max(min, bmin);
        max = std::max(max, bmax);
    }
}

int TCell::Draw(TCanvas& canvas, const TRect& area, int clipW, int x, int y) {
    Indenter.ResetEdges(x, x + Indenter.ColumnWidth);
    Indenter.PaintClipWidth = clipW;
    const int viewTop = RootDocument ? RootDocument->ViewTop : 0;
    if (!TopsAreCurrent()) {
        for (const auto& block : *this)
            y = block->Draw(canvas, area, Indenter, x, y);
        return y;
    }
    // Blocks wholly above the painted band are passed over (found by binary search on the
    // lowest bottom so far) and painting stops below it: a book of thousands of blocks
    // paints a screen in the time of the blocks on it.
    const int shift = y - DocTop;
    const int bandTop = area.Top + viewTop - shift;
    const int bandBottom = area.Bottom + viewTop - shift;
    auto first = std::lower_bound(FMaxBottoms.begin(), FMaxBottoms.end(), bandTop);
    for (std::size_t i = std::size_t(first - FMaxBottoms.begin()); i < Count(); ++i) {
        if (FTops[i] >= bandBottom)
            break;
        (*this)[i]->Draw(canvas, area, Indenter, x, FTops[i] + shift);
    }
    return FFlowBottom + shift;
}

bool TCell::TopsAreCurrent() const {
    return !FTops.empty() && FTops.size() == Count();
}

int TCell::BlockTop(std::size_t index) const {
    return FTops[index] - DocTop;
}

template <class Hit> bool TCell::VisitCovering(int y, const Hit& hit) const {
    // Blocks whose cover (a float hanging below them included) reaches y, top to bottom.
    std::size_t i = 0;
    int s = 0;
    if (TopsAreCurrent()) {
        i = std::size_t(std::upper_bound(FMaxBottoms.begin(), FMaxBottoms.end(), y + DocTop) -
                        FMaxBottoms.begin());
        if (i < Count())
            s = BlockTop(i);
    }
    for (; i < Count() && s <= y; ++i) {
        TSectionBase* block = (*this)[i];
        if (y < s + block->CoverHeight && hit(block, s))
            return true;
        s += block->FlowHeight;
    }
    return false;
}

bool TCell::LinkAtPoint(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                        TInlineControl*& formControl) {
    urlTarget.reset();
    formControl = nullptr;
    return VisitCovering(y, [&](TSectionBase* block, int top) {
        return block->LinkAtPoint(canvas, x, y - top, urlTarget, formControl);
    });
}

void TCell::ReapplyFonts() {
    // Spacers and rules may change height: the tops of the last layout no longer hold.
    FTops.clear();
    FMaxBottoms.clear();
    for (const auto& block : *this)
        block->ReapplyFonts();
}

TSectionBase* TCell::BlockAtY(int y, int& sectionTop, int& index) const {
    if (TopsAreCurrent()) {
        // Blocks follow each other without gaps, so only the last block starting at or
        // above y can hold it.
        const auto it = std::upper_bound(FTops.begin(), FTops.end(), y + DocTop);
        if (it == FTops.begin())
            return nullptr;
        const std::size_t i = std::size_t(it - FTops.begin()) - 1;
        TSectionBase* block = (*this)[i];
        const int top = BlockTop(i);
        if (y < top || y >= top + block->FlowHeight)
            return nullptr;
        sectionTop = top;
        index = int(i);
        return block;
    }
    int top = 0;
    for (std::size_t i = 0; i < Count(); ++i) {
        TSectionBase* block = (*this)[i];
        if (top <= y && y < top + block->FlowHeight) {
            sectionTop = top;
            index = int(i);
            return block;
        }
        top += block->FlowHeight;
    }
    return nullptr;
}

bool TCell::ImageObjAtPoint(int x, int y, TInlineImage*& obj, int& ix, int& iy) {
    obj = nullptr;
    return VisitCovering(y, [&](TSectionBase* block, int top) {
        return block->ImageObjAtPoint(x, y - top, obj, ix, iy);
    });
}

int TCell::IndexAtPoint(TCanvas& canvas, int x, int y, int& caretX, int& caretY, int& caretHeight,
                        TCell*& hitCell, bool& overText) {
    int top, index;
    TSectionBase* block = BlockAtY(y, top, index);
    if (!block)
        return -1;
    const int r =
        block->IndexAtPoint(canvas, x, y - top, caretX, caretY, caretHeight, hitCell, overText);
    caretY += top;
    if (r >= 0 && !hitCell)
        hitCell = this;
    return r;
}

int TCell::SearchFrom(int from, std::u32string_view toFind, bool matchCase) {
    int r = -1;
    for (const auto& block : *this) {
        r = block->SearchFrom(from, toFind, matchCase);
        if (r >= 0)
            return r;
    }
    return r;
}

bool TCell::IndexToPoint(TCanvas& canvas, int cursor, int& x, int& y) {
    for (const auto& block : *this)
        if (block->IndexToPoint(canvas, cursor, x, y))
            return true;
    return false;
}

bool TCell::CharAtIndex(int pos, char32_t& ch, TSectionBase*& obj) {
    if (pos < CursorStart || pos > CursorStart + IndexCount)
        return false;
    for (const auto& block : *this)
        if (block->CharAtIndex(pos, ch, obj))
            return true;
    return false;
}

void TCell::CopySelection() {
    if (!RootDocument || RootDocument->SelFrom >= RootDocument->SelTo)
        return;
    for (const auto& block : *this) {
        if (RootDocument->SelFrom >= block->CursorStart + block->IndexCount)
            continue;
        if (block->CursorStart >= RootDocument->SelTo)
            break;
        block->CopySelection();
    }
}

void TCell::Dump(std::string& out, int depth) const {
    for (const auto& block : *this)
        block->Dump(out, depth);
}

TCellObj::TCellObj(TSectionList* document, const TAttributeList* attributes, int vAlign)
    : VAlign(vAlign), Cell(document) {
    if (!attributes)
        return;
    for (const auto& a : *attributes) {
        switch (a->Sym) {
        case symBGCOLOR: {
            std::u32string text = a->Text;
            TColor color;
            if (ParseColor(text, color)) {
                Cell.HasBackground = true;
                Cell.BackColor = color | kPaletteRelative;
            }
            break;
        }
        case symCOLSPAN:
            if (a->IntValue > 1)
                ColSpan = a->IntValue;
            break;
        case symROWSPAN:
            if (a->IntValue > 1)
                RowSpan = a->IntValue;
            break;
        case symWIDTH:
            if (a->Text.find(U'%') != std::u32string::npos) {
                if (a->IntValue >= 1 && a->IntValue <= 100) {
                    GivenWidth = a->IntValue * 10;
                    PercentWidth = true;
                }
            } else if (a->IntValue > 0) {
                GivenWidth = std::min(a->IntValue, kMaxGivenExtent);
            }
            break;
        case symHEIGHT:
            GivenHeight = std::min(a->IntValue, kMaxGivenExtent);
            break;
        default:
            break;
        }
    }
}

} // namespace lectorn
