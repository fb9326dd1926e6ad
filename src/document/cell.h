// A vertical list of blocks laid out one below the other within a width: the document body,
// a table cell or a caption. Owns its blocks and its indent manager.
#pragma once

#include "document/indent_manager.h"
#include "document/section_base.h"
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

    virtual int ArrangeBlocks(TCanvas& canvas, int y, int width, int& docWidth, int& curs);
    virtual void WidthBounds(TCanvas& canvas, int& min, int& max);
    virtual int Draw(TCanvas& canvas, const TRect& area, int clipW, int x, int y);
    virtual bool LinkAtPoint(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                             TInlineControl*& formControl);

    void ReapplyFonts();
    // The block whose band [top, top + FlowHeight) holds y (y from the cell's top), its top and
    // index; null below the last block.
    TSectionBase* BlockAtY(int y, int& sectionTop, int& index) const;
    bool ImageObjAtPoint(int x, int y, TInlineImage*& obj, int& ix, int& iy);
    int IndexAtPoint(TCanvas& canvas, int x, int y, int& caretX, int& caretY, int& caretHeight,
                     TCell*& hitCell, bool& overText);
    int SearchFrom(int from, std::u32string_view toFind, bool matchCase);
    bool IndexToPoint(TCanvas& canvas, int cursor, int& x, int& y);
    bool CharAtIndex(int pos, char32_t& ch, TSectionBase*& obj);
    void CopySelection();
    void Dump(std::string& out, int depth) const;

    TSectionList* RootDocument;
    int DocTop = 0;
    int CursorStart = 0;
    int IndexCount = 0;
    IndentManager Indenter;
    bool HasBackground = false;
    TColor BackColor = clWhite;
    // From this many characters of paragraphs on, their lines are planned on several threads
    // before the layout (below it threads cost more than they save).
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
    TCellObj(TSectionList* document, const TAttributeList* attributes, int vAlign);
    void ReapplyFonts() { Cell.ReapplyFonts(); }

    int ColSpan = 1;
    int RowSpan = 1;
    int CellW = 0;
    int CellH = 0;
    int ContentHeight = 0;
    int GivenHeight = 0;
    int YIndent = 0;
    int VAlign = 0;     // 0 top, 1 middle, 2 bottom
    int GivenWidth = 0; // pixels, or tenths of a percent when PercentWidth
    bool PercentWidth = false;
    TCell Cell;
};

} // namespace lectorn
