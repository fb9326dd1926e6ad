// The block interface every block of a document implements: spacers, rules, text sections,
// list items, preformatted lines and tables. Y values passed to Arrange and Draw are document
// Y; point lookups take Y relative to the block's top and X in the coordinates of the last
// paint. Cursor indexes count every character position through the document in block order.
// Queries give their results back (std::nullopt for a miss) and fill no out-parameters.
#pragma once

#include "document/block_queries.h"
#include "document/indent_manager.h"
#include "host/inline_objects.h"
#include "html/attributes.h"
#include "platform/canvas.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

class SelTextCount;
class TSectionList;
class TSectionText;

class TSectionBase {
public:
    virtual ~TSectionBase() = default;

    // Hands the part of the block's text within [selFrom, selTo) (cursor indexes) to sink.
    virtual void CopySelection(SelTextCount& sink, int selFrom, int selTo);
    // Called when the block joins a cell: the builder is done with it.
    virtual void FinishBuilding() {}
    // Lays the block out with its top at document y (recorded in DocTop: painting relies on
    // it to skip blocks off screen) and its first cursor index at cursorStart (recorded in
    // CursorStart; the block's IndexCount follows from its content).
    virtual TArranged Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart);
    // Paints with the top at document y and the left edge at window x; returns y + FlowHeight.
    virtual int Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
                     int y);
    // Point queries take Y relative to the block's top and X in window coordinates of the
    // last paint.
    virtual std::optional<TLinkHit> LinkAtPoint(TCanvas& canvas, int x, int y) const;
    virtual std::optional<TImageHit> ImageObjAtPoint(int x, int y) const;
    // The cursor index nearest the point, with the caret there (CaretY from the block's top).
    virtual std::optional<TCaretHit> IndexAtPoint(TCanvas& canvas, int x, int y) const;
    // The first match at or after cursor index from.
    virtual std::optional<int> SearchFrom(int from, std::u32string_view toFind,
                                          bool matchCase) const;
    // X in layout coordinates of the holding cell, Y the document Y of the line's top.
    virtual std::optional<TPoint> IndexToPoint(TCanvas& canvas, int cursor) const;
    virtual std::optional<TCharHit> CharAtIndex(int pos) const;
    // Appends the links of the block's text (a table: of its caption and cells) to links, in
    // text order.
    virtual void CollectLinks(std::vector<TLinkSpan>& links) const { (void)links; }
    // Calls visit with each text the block holds and the cursor index of its first
    // character, in text order (a table: its caption's and cells'), for a search of the
    // whole document.
    using TTextVisitor = std::function<void(int cursorStart, const TSectionText& text)>;
    virtual void VisitText(const TTextVisitor& visit) const;
    // A heading is a spacer of its level, its text and a spacer of the same level: the level
    // of such a spacer, none for other blocks.
    virtual std::optional<int> HeadingLevel() const { return std::nullopt; }
    // The text a section holds; none for other blocks.
    virtual const TSectionText* Text() const { return nullptr; }
    virtual void ReapplyFonts();
    virtual void UpdateSpacing();
    virtual TWidthBounds WidthBounds(TCanvas& canvas);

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
