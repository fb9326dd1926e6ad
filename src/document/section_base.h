// The block interface every block of a document implements: spacers, rules, text sections,
// list items, preformatted lines and tables. Y values passed to Arrange and Draw are document
// Y; point lookups take Y relative to the block's top and X in the coordinates of the last
// paint. Cursor indexes count every character position through the document in block order.
#pragma once

#include "document/indent_manager.h"
#include "document/inline_objects.h"
#include "html/attributes.h"
#include "platform/canvas.h"

#include <memory>
#include <string>
#include <string_view>

namespace lectorn {

class TCell;
class TSectionList;

class TSectionBase {
public:
    virtual ~TSectionBase() = default;

    // Hands the selected part of the block's text to the document's selection sink.
    virtual void CopySelection();
    // Called when the block joins a cell: the builder is done with it.
    virtual void FinishBuilding() {}
    // Lays the block out with its top at document y (recorded in DocTop: painting relies on
    // it to skip blocks off screen); returns FlowHeight, sets maxWidth to the width it needs
    // and advances curs by IndexCount.
    virtual int Arrange(TCanvas& canvas, int y, IndentManager& indenter, int& maxWidth, int& curs);
    // Paints with the top at document y and the left edge at window x; returns y + FlowHeight.
    virtual int Draw(TCanvas& canvas, const TRect& area, IndentManager& indenter, int x, int y);
    // The link (a new record for the caller) or image-submit control under the point.
    virtual bool LinkAtPoint(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                             TInlineControl*& formControl);
    virtual bool ImageObjAtPoint(int x, int y, TInlineImage*& obj, int& ix, int& iy);
    // The cursor index nearest the point, with the caret there; -1 when none.
    virtual int IndexAtPoint(TCanvas& canvas, int x, int y, int& caretX, int& caretY,
                             int& caretHeight, TCell*& hitCell, bool& overText);
    virtual int SearchFrom(int from, std::u32string_view toFind, bool matchCase);
    // X in layout coordinates of the holding cell, Y the document Y of the line's top.
    virtual bool IndexToPoint(TCanvas& canvas, int cursor, int& x, int& y);
    virtual bool CharAtIndex(int pos, char32_t& ch, TSectionBase*& obj);
    virtual void ReapplyFonts();
    virtual void UpdateSpacing();
    virtual void WidthBounds(TCanvas& canvas, int& min, int& max);

    // Structural dump of the last layout: one line for the block, more for its lines.
    virtual void Dump(std::string& out, int depth) const;
    virtual const char* KindName() const { return "TSectionBase"; }

    void AttachTo(TSectionList* list);

    TSectionList* OwnerDocument = nullptr;
    int FlowHeight = 0;
    int CoverHeight = 0;
    int DocTop = 0;
    int CursorStart = 0;
    int IndexCount = 0;

protected:
    void DumpHeader(std::string& out, int depth) const;
};

} // namespace lectorn
