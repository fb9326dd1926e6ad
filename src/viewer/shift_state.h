// The toolkit's modifier keys and mouse buttons as the viewer's shift state.
#pragma once

#include "viewer/html_viewer.h"

#include <Qt>

namespace lectorn {

inline TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers,
                                Qt::MouseButtons buttons = Qt::NoButton) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

} // namespace lectorn
