// An animated picture shown in a document, stepped by the document's timer while it is in
// the visible part of the view.
#pragma once

#include "platform/geometry.h"

#include <functional>

namespace lectorn {

class TAnimatedPicture {
public:
    virtual ~TAnimatedPicture() = default;
    virtual void SetFrameIndex(int index) = 0;
    virtual void SetAnimating(bool animating) = 0;
    // Moves on by one timer tick (50 ms); a picture whose frame changes asks its host to
    // repaint it (TDocumentHost::InvalidateDocRect).
    virtual void Step() = 0;
    // Set by each paint for the pictures in the visible band, cleared before it: only those
    // step.
    bool DrawnThisPaint = false;
    // Set by the document the picture is added to: repaints a rectangle given in the
    // coordinates of the canvas the document was last drawn on (the view's window). Only that
    // document's timer calls Step, and a document the picture joins later sets its own.
    std::function<void(const TRect& windowRect)> InvalidateWindowRect;
};

} // namespace lectorn
