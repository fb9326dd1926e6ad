/*
 * Stacks blocks vertically, then answers painting, point, caret and text queries by passing them
 * on to the blocks. ArrangeBlocks gives each block its document y and first cursor index, and
 * records the tops and running lowest bottoms in FTops and FMaxBottoms. While these match the
 * block count, Draw and the point queries find their first block by binary search; otherwise they
 * walk from the top, adding up flow heights. Adding a block or reapplying fonts ends that match
 * until the next layout. Cursor indexes run on from block to block, so index queries need a
 * finished layout too.
 */
#include "document/cell.h"

#include "document/block_elements.h"
#include "document/line_planner.h"
#include "document/section_list.h"
#include "html/parse_color.h"
#include "platform/exceptions.h"
#include "util/limits.h"

#include <algorithm>
#include <optional>

namespace lectorn {

void TCell::Add(std::unique_ptr<TSectionBase> section) {
    if (!section)
        return;
    // Finishing comes before attaching because it can still add text, such as the space of an
    // empty preformatted block.
    section->FinishBuilding();
    TSectionBase* block = TFreeList::Add(std::move(section));
    block->AttachTo(RootDocument);
}

TArranged TCell::ArrangeBlocks(TCanvas& canvas, int y, int width, int cursorStart) {
    // Floats and edges of the previous layout must go first, or the new lines would be laid out
    // around them.
    Indenter.ClearAll();
    Indenter.ResetEdges(0, width);
    Indenter.ColumnWidth = width;
    DocTop = y;
    CursorStart = cursorStart;
    int curs = cursorStart;
    int h = 0;
    int docWidth = 0;
    // Planning pays when a book is laid out again at a new width. Not on its first layout,
    // where the fonts measure most characters for the first time and the threads cost more
    // than they save, and not in table cells, which are laid out many times over while the
    // table is sized.
    std::optional<TLinePlanner> planner;
    // Current tops show that an earlier layout was completed with the same number of blocks, which
    // is how a repeated layout is told from the first.
    if (RootDocument == this && TopsAreCurrent())
        planner.emplace(*this, width);
    for (std::size_t i = 0; i < Count();) {
        TSectionBase* block = (*this)[i];
        try {
            const TArranged a = block->Arrange(canvas, y + h, Indenter, curs);
            // Heights past any screen's reach are capped, so that no sum of them overflows.
            h = int(std::min<long long>(static_cast<long long>(h) + a.Height,
                                        kMaxDocumentHeight - std::max(y, 0)));
            // The next block starts where this one's indexes end: after blocks of 5 and 3 indexes
            // from cursorStart 0, the third starts at 8.
            curs += block->IndexCount;
            docWidth = std::max(docWidth, a.MaxWidth);
            ++i;
        } catch (const EProcessError& e) {
            if (RootDocument)
                RootDocument->Host().LayoutError(e.Message);
            // The failed block is removed and i stays, since the next block moves into its place.
            // Neither h nor curs has advanced, so that block also takes over its position and
            // first index.
            Delete(i);
        }
    }
    if (planner)
        planner->LaidOut();
    IndexCount = curs - CursorStart;
    FTops.clear();
    FMaxBottoms.clear();
    FTops.reserve(Count());
    FMaxBottoms.reserve(Count());
    int lowest = y;
    for (const auto& block : *this) {
        FTops.push_back(block->DocTop);
        // CoverHeight can exceed FlowHeight when a float hangs below its block. Keeping the
        // running maximum makes the list ascend, which the binary searches need: bottoms of 100,
        // 300 and 200 are stored as 100, 300 and 300.
        lowest = std::max(lowest, block->DocTop + std::max(block->FlowHeight, block->CoverHeight));
        FMaxBottoms.push_back(lowest);
    }
    FFlowBottom = y + h;
    // The returned height makes room for floats below the last block, while FFlowBottom, which
    // Draw returns, leaves them out.
    return {std::max(h, Indenter.FloatsBottom() - DocTop), docWidth};
}

TWidthBounds TCell::WidthBounds(TCanvas& canvas) {
    TWidthBounds bounds;
    for (const auto& block : *this) {
        const TWidthBounds b = block->WidthBounds(canvas);
        bounds.Min = std::max(bounds.Min, b.Min);
        bounds.Max = std::max(bounds.Max, b.Max);
    }
    return bounds;
}

int TCell::Draw(TCanvas& canvas, const TPaintArea& area, int clipW, int x, int y) {
    Indenter.ResetEdges(x, x + Indenter.ColumnWidth);
    Indenter.PaintClipWidth = clipW;
    const int viewTop = RootDocument ? RootDocument->ViewTop : 0;
    if (!TopsAreCurrent()) {
        // Without current tops each block is drawn in turn, and the bottom it returns is where the
        // next begins.
        for (const auto& block : *this)
            y = block->Draw(canvas, area, Indenter, x, y);
        return y;
    }
    // Blocks wholly above the painted band are passed over (found by binary search on the
    // lowest bottom so far) and painting stops below it: a book of thousands of blocks
    // paints a screen in the time of the blocks on it.
    const int shift = y - DocTop;
    const TRect covered = area.Covered();
    // Turns window coordinates into those of the last layout: adding viewTop gives a document y,
    // and taking off shift undoes the move. With covered.Top 0, viewTop 1000 and shift 200, the
    // band starts at 800.
    const int bandTop = covered.Top + viewTop - shift;
    const int bandBottom = covered.Bottom + viewTop - shift;
    auto first = std::lower_bound(FMaxBottoms.begin(), FMaxBottoms.end(), bandTop);
    for (std::size_t i = std::size_t(first - FMaxBottoms.begin()); i < Count(); ++i) {
        // Tops ascend, so no later block can reach into the band either.
        if (FTops[i] >= bandBottom)
            break;
        (*this)[i]->Draw(canvas, area, Indenter, x, FTops[i] + shift);
    }
    return FFlowBottom + shift;
}

bool TCell::TopsAreCurrent() const {
    // Only the counts are compared, so a change that alters heights but not the number of blocks
    // has to clear the lists itself, as ReapplyFonts does. An empty cell never counts as current.
    return !FTops.empty() && FTops.size() == Count();
}

int TCell::BlockTop(std::size_t index) const {
    // Needs current tops and an index below Count(); neither is checked here.
    return FTops[index] - DocTop;
}

template <class Hit> bool TCell::VisitCovering(int y, const Hit& hit) const {
    // Blocks whose cover (a float hanging below them included) reaches y, top to bottom.
    std::size_t i = 0;
    int s = 0;
    if (TopsAreCurrent()) {
        // Skips the blocks that end at or above y. A cover is half open, so one with its bottom
        // exactly at y does not hold it.
        i = std::size_t(std::upper_bound(FMaxBottoms.begin(), FMaxBottoms.end(), y + DocTop) -
                        FMaxBottoms.begin());
        if (i < Count())
            s = BlockTop(i);
    }
    for (; i < Count() && s <= y; ++i) {
        const TSectionBase* block = (*this)[i];
        // Several blocks can cover the same y when a float hangs beside later ones. They are asked
        // in order until hit returns true; a refusal passes the point on to the next.
        if (y < s + block->CoverHeight && hit(block, s))
            return true;
        s += block->FlowHeight;
    }
    return false;
}

std::optional<TLinkHit> TCell::LinkAtPoint(TCanvas& canvas, int x, int y) const {
    std::optional<TLinkHit> result;
    VisitCovering(y, [&](const TSectionBase* block, int top) {
        // Blocks take y from their own top, so the block's offset in the cell is subtracted.
        result = block->LinkAtPoint(canvas, x, y - top);
        return result.has_value();
    });
    return result;
}

void TCell::ReapplyFonts() {
    // Spacers and rules may change height: the tops of the last layout no longer hold.
    FTops.clear();
    FMaxBottoms.clear();
    for (const auto& block : *this)
        block->ReapplyFonts();
}

std::optional<TCell::TBlockAt> TCell::BlockAtY(int y) const {
    if (TopsAreCurrent()) {
        // Blocks follow each other without gaps, so only the last block starting at or
        // above y can hold it.
        const auto it = std::upper_bound(FTops.begin(), FTops.end(), y + DocTop);
        if (it == FTops.begin())
            return std::nullopt;
        const std::size_t i = std::size_t(it - FTops.begin()) - 1;
        const TSectionBase* block = (*this)[i];
        const int top = BlockTop(i);
        if (y < top || y >= top + block->FlowHeight)
            return std::nullopt;
        return TBlockAt{block, top, int(i)};
    }
    int top = 0;
    for (std::size_t i = 0; i < Count(); ++i) {
        const TSectionBase* block = (*this)[i];
        if (top <= y && y < top + block->FlowHeight)
            return TBlockAt{block, top, int(i)};
        top += block->FlowHeight;
    }
    return std::nullopt;
}

std::optional<TImageHit> TCell::ImageObjAtPoint(int x, int y) const {
    std::optional<TImageHit> result;
    VisitCovering(y, [&](const TSectionBase* block, int top) {
        result = block->ImageObjAtPoint(x, y - top);
        return result.has_value();
    });
    return result;
}

std::optional<TCaretHit> TCell::IndexAtPoint(TCanvas& canvas, int x, int y) const {
    // Carets go by the flow band alone, so a float hanging into a later block's band does not
    // claim the point here.
    const std::optional<TBlockAt> at = BlockAtY(y);
    if (!at)
        return std::nullopt;
    std::optional<TCaretHit> hit = at->Block->IndexAtPoint(canvas, x, y - at->Top);
    if (hit) {
        hit->CaretY += at->Top;
        // A block that contains cells may have named an inner one already; this cell fills in only
        // when none is set, which keeps the innermost.
        if (!hit->Cell)
            hit->Cell = this;
    }
    return hit;
}

std::optional<int> TCell::SearchFrom(int from, std::u32string_view toFind, bool matchCase) const {
    for (const auto& block : *this)
        if (std::optional<int> r = block->SearchFrom(from, toFind, matchCase))
            return r;
    return std::nullopt;
}

std::optional<TPoint> TCell::IndexToPoint(TCanvas& canvas, int cursor) const {
    for (const auto& block : *this)
        if (std::optional<TPoint> p = block->IndexToPoint(canvas, cursor))
            return p;
    return std::nullopt;
}

std::optional<TCharHit> TCell::CharAtIndex(int pos) const {
    // The end itself is let through, so that a block may answer for the position just after the
    // last character: with CursorStart 10 and IndexCount 5, positions 10 to 15 are passed on.
    if (pos < CursorStart || pos > CursorStart + IndexCount)
        return std::nullopt;
    for (const auto& block : *this)
        if (std::optional<TCharHit> hit = block->CharAtIndex(pos))
            return hit;
    return std::nullopt;
}

void TCell::CollectLinks(std::vector<TLinkSpan>& links) const {
    for (const auto& block : *this)
        block->CollectLinks(links);
}

void TCell::VisitText(const TSectionBase::TTextVisitor& visit) const {
    for (const auto& block : *this)
        block->VisitText(visit);
}

void TCell::CopySelection(SelTextCount& sink, int selFrom, int selTo) {
    if (selFrom >= selTo)
        return;
    for (const auto& block : *this) {
        // Blocks ending at or before selFrom are skipped, and the first one starting at or after
        // selTo ends the walk. A block without indexes thus counts only strictly inside the
        // selection: at 5 it is skipped for [5, 12) but copied for [4, 12).
        if (selFrom >= block->CursorStart + block->IndexCount)
            continue;
        if (block->CursorStart >= selTo)
            break;
        block->CopySelection(sink, selFrom, selTo);
    }
}

void TCell::Dump(std::string& out, int depth) const {
    for (const auto& block : *this)
        block->Dump(out, depth);
}

TCellObj::TCellObj(TSectionList* document, const TAttributeList* attributes, TVAlign vAlign)
    : VAlign(vAlign), Cell(document) {
    if (!attributes)
        return;
    for (const auto& a : *attributes) {
        switch (a->Sym) {
        case symBGCOLOR: {
            std::u32string text = a->Text;
            TColor color;
            // A value that does not parse leaves the cell without a background of its own.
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
                    // Percentages are kept in tenths, so 25% becomes 250; one outside 1 to 100 is
                    // ignored rather than clamped, whereas a large pixel width is cut to
                    // kMaxGivenExtent.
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
