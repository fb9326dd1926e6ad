// Where the main window goes: the saved place and size, kept usable on the screen it opens on.
#pragma once

#include <QRect>

namespace lectorn {

// A saved place (left, top) and size made usable on the screen's available area: a size of
// 0 or less, or below a usable minimum, takes the default 600 x 400; a size larger than the
// area is cut to it; a window that would lie partly or wholly off the area is moved into it.
QRect FitWindowToScreen(int left, int top, int width, int height, const QRect& available);

// The first window's place without a saved one: two thirds of the area each way, centred.
QRect FirstWindowPlace(const QRect& available);

// Where a window of rect `window` goes so that it does not cover `avoid`: where it is when
// it does not; else below, above, right or left of `avoid`, the first that fits in `area`.
QRect PlaceBeside(const QRect& window, const QRect& avoid, const QRect& area);

} // namespace lectorn
