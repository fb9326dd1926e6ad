/*
 * Keeps cursor pictures in one process-wide map by slot number; setting a slot again replaces its
 * picture.
 */
#include "platform/cursors.h"

#include <map>

namespace lectorn {
namespace {

std::map<TCursor, TCursorImage>& Slots() {
    static std::map<TCursor, TCursorImage> slots;
    return slots;
}

} // namespace

void SetScreenCursor(TCursor slot, TCursorImage image) {
    Slots()[slot] = std::move(image);
}

// The pointer leads into the map, so ClearScreenCursors invalidates it.
const TCursorImage* ScreenCursorImage(TCursor slot) {
    auto it = Slots().find(slot);
    return it == Slots().end() ? nullptr : &it->second;
}

void ClearScreenCursors() {
    Slots().clear();
}

} // namespace lectorn
