// A vertical list of blocks laid out one below the other within a width: the document body,
// a table cell or a caption. Owns its blocks and its indent manager.
#pragma once

#include "document/indent_manager.h"
#include "document/section_base.h"
#include "html/presentation.h"
#include "util/free_list.h"

#include <vector>

namespace lectorn {

class TCell : public TFreeList<TSectionBase> {
public:
    explicit TCell(TSectionList* rootDocument) : RootDocument(rootDocument) {}
    ~TCell() override = default;

    // Appends the block (null is ignored): an empty preformatted block gets one space, then the
    // block joins the document.
    void Add(std::unique_ptr<TSectionBase> section);

    // Lays the blocks out from document y within width, the first cursor index at
    // cursorStart; the height includes floats hanging below the last block, MaxWidth is the
    // widest block's need.
    virtual TArranged ArrangeBlocks(TCanvas& canvas, int y, int width, int cursorStart);
    virtual TWidthBounds WidthBounds(TCanvas& canvas);
    // Paints with the top at document y and the left edge at window x; returns the bottom.
    virtual int Draw(TCanvas& canvas, const TPaintArea& area, int clipW, int x, int y);
    virtual std::optional<TLinkHit> LinkAtPoint(TCanvas& canvas, int x, int y) const;

    void ReapplyFonts();
    struct TBlockAt {
        const TSectionBase* Block = nullptr;
        int Top = 0; // from the cell's top
        int Index = 0;
    };
    // The block whose band [top, top + FlowHeight) holds y (y from the cell's top); none
    // below the last block.
    std::optional<TBlockAt> BlockAtY(int y) const;
    // Point queries take Y from the cell's top; CaretY of a hit is from the cell's top too.
    std::optional<TImageHit> ImageObjAtPoint(int x, int y) const;
    std::optional<TCaretHit> IndexAtPoint(TCanvas& canvas, int x, int y) const;
    std::optional<int> SearchFrom(int from, std::u32string_view toFind, bool matchCase) const;
    std::optional<TPoint> IndexToPoint(TCanvas& canvas, int cursor) const;
    std::optional<TCharHit> CharAtIndex(int pos) const;
    void CollectLinks(std::vector<TLinkSpan>& links) const;
    void VisitText(const TSectionBase::TTextVisitor& visit) const;
    // Hands the text within cursor indexes [selFrom, selTo) to sink, block by block.
    void CopySelection(SelTextCount& sink, int selFrom, int selTo);
    void Dump(std::string& out, int depth) const;

    TSectionList* RootDocument;
    int DocTop = 0;
    int CursorStart = 0;
    int IndexCount = 0;
    IndentManager Indenter;
    bool HasBackground = false;
    TColor BackColor = clWhite;
    // From this many characters of paragraphs on, the body's lines are planned on several
    // threads before a layout at a new width (below it threads cost more than they save).
    long LinePlanningThreshold = 100000;

protected:
    bool TopsAreCurrent() const;
    // Top of a block relative to the cell's top, from the last layout.
    int BlockTop(std::size_t index) const;

private:
    template <class Hit> bool VisitCovering(int y, const Hit& hit) const;

    // From the last layout: each block's top and the lowest bottom (flow or cover) of the
    // blocks up to it, so that painting starts at the first block that can show.
    std::vector<int> FTops;
    std::vector<int> FMaxBottoms;
    int FFlowBottom = 0;
};

// One table cell: its spans, sizes and content.
class TCellObj {
public:
    TCellObj(TSectionList* document, const TAttributeList* attributes, TVAlign vAlign);
    void ReapplyFonts() { Cell.ReapplyFonts(); }

    int ColSpan = 1;
    int RowSpan = 1;
    int CellW = 0;
    int CellH = 0;
    int ContentHeight = 0;
    int GivenHeight = 0;
    int YIndent = 0;
    TVAlign VAlign = TVAlign::Top;
    int GivenWidth = 0; // pixels, or tenths of a percent when PercentWidth
    bool PercentWidth = false;
    TCell Cell;
    // The content's last layout was its measurement in its final place (table layout).
    bool PlacedByMeasure = false;
};

} // namespace lectorn
