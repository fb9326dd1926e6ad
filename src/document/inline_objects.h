// What a text section needs of the images and form controls placed in its text. The image
// and form modules implement these; the section owns the objects and only asks for their
// geometry, draws them and places them.
#pragma once

#include "document/indent_manager.h"
#include "platform/canvas.h"

namespace lectorn {

class TFontObj;
class TSectionList;

// Markers in a section's text: one cursor index each.
constexpr char32_t kImageMarker = 4;
constexpr char32_t kControlMarker = 2;

// An image in the text (placement 0..2) or floating beside it (3 left, 4 right).
class TInlineImage : public TFloatingBox {
public:
    int Pos = 0; // text index of its marker
    virtual bool WidthIsPercent() const { return false; }
    // Sizes the image for the available width (0 when measuring width bounds).
    virtual void Arrange(TSectionList& list, TCanvas& canvas, int availWidth,
                         const TFontObj* run) = 0;
    // Window coordinates: x of its left edge, the text baseline and the line top.
    virtual void Draw(TCanvas& canvas, int x, const TFontObj* run, int yBaseline, int yTop) = 0;
};

// A form control shown as a real window in the text.
class TInlineControl {
public:
    virtual ~TInlineControl() = default;
    int Pos = 0;         // text index of its marker
    int YValue = 0;      // document Y of its line's top, set by layout
    bool Placed = false; // placed by the last paint
    virtual bool HasWindow() const { return true; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool OnBaseline() const { return false; }
    // Shows the window at window coordinates.
    virtual void Place(int left, int top) = 0;
    virtual void Hide() = 0;
};

} // namespace lectorn
