// Screen cursor slots: numbered cursors of the program's own, installed at start-up and chosen
// by number when a window sets its cursor. Non-positive numbers are the desktop's stock cursors.
#pragma once

#include "platform/bitmap.h"

namespace lectorn {

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

// A cursor picture with alpha (transparent where the pointer shows nothing) and its hot spot.
struct TCursorImage {
    TBitmap Image;
    int HotX = 0;
    int HotY = 0;
};

void SetScreenCursor(TCursor slot, TCursorImage image);
// The installed picture of a slot, or null when the slot is empty.
const TCursorImage* ScreenCursorImage(TCursor slot);
void ClearScreenCursors();

} // namespace lectorn
