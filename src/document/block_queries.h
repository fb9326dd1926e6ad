// What the block interface gives back: the result of a layout, of a width measure and of the
// point, caret and character queries. A query that finds nothing gives std::nullopt, so a
// caller never reads a field a miss did not set.
#pragma once

#include "html/attributes.h"
#include "platform/geometry.h"

#include <algorithm>
#include <optional>

namespace lectorn {

class TCell;
class TInlineControl;
class TInlineImage;
class TSectionBase;

// A block's layout: the height it takes in the flow and the width it needs.
struct TArranged {
    int Height = 0;
    int MaxWidth = 0;
};

// The narrowest a block can be without overflowing, and its width on one line.
struct TWidthBounds {
    int Min = 0;
    int Max = 0;
};

// What a paint pass covers, in window coordinates. Pixels are drawn only within Clip (the
// rectangle that needs painting); Visible is what the panel shows (Clip is inside it), the
// band in which controls are placed and animations count as drawn.
struct TPaintArea {
    TRect Clip;
    TRect Visible;
    // A pass whose clip is the whole view.
    static TPaintArea Whole(const TRect& view) { return {view, view}; }
    // Everything the pass looks at: the clip and the visible view.
    TRect Covered() const {
        if (Visible.IsEmpty())
            return Clip;
        return {std::min(Clip.Left, Visible.Left), std::min(Clip.Top, Visible.Top),
                std::max(Clip.Right, Visible.Right), std::max(Clip.Bottom, Visible.Bottom)};
    }
};

// A link or a form control under a point.
struct TLinkHit {
    std::optional<TUrlTarget> Link;    // none for an image-submit control
    TInlineControl* Control = nullptr; // the image-submit control, when it is one
    int X = 0, Y = 0;                  // the point in that control's picture
    int Index = -1;                    // the cursor index of the character (or image) hit
};

// A link's text: cursor indexes [From, To) and where it leads.
struct TLinkSpan {
    int From = 0, To = 0;
    TUrlTarget Link;
};

// An image under a point, with the point in the image's own pixels.
struct TImageHit {
    const TInlineImage* Image = nullptr;
    int X = 0;
    int Y = 0;
};

// The cursor index nearest a point and the caret there. CaretX is in window coordinates of
// the last paint, CaretY relative to the top of the cell that was asked.
struct TCaretHit {
    int Index = 0;
    int CaretX = 0;
    int CaretY = 0;
    int CaretHeight = 0;
    const TCell* Cell = nullptr; // the innermost cell holding the index
    bool OverText = false;       // the point is over a character, not beside a line
};

// The character at a cursor index and the block holding it.
struct TCharHit {
    char32_t Char = 0;
    const TSectionBase* Block = nullptr;
};

} // namespace lectorn
