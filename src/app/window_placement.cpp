/*
 * Window rectangles are worked out here by plain arithmetic, without touching a window. Each axis
 * is handled on its own: FitLength settles the size first, then FitStart moves the start so that
 * this size fits the area. PlaceBeside uses only FitStart, as it moves a window but keeps its
 * size.
 */
#include "app/window_placement.h"

#include <algorithm>

namespace lectorn {
namespace {

constexpr int kDefaultWidth = 600, kDefaultHeight = 400;
// Below this a window shows no menu and no page worth reading.
constexpr int kMinimumWidth = 200, kMinimumHeight = 150;

// The area outranks the minimum: with a minimum of 200 and a fallback of 600, a length of 100 in
// an area of 500 first becomes 600, then 500. The result is at least 1.
int FitLength(int length, int minimum, int fallback, int available) {
    if (length < minimum)
        length = fallback;
    return std::max(1, std::min(length, available));
}

int FitStart(int start, int length, int areaStart, int areaLength) {
    // 64-bit: a saved start near the integer limits must not overflow the sum.
    const long long last = static_cast<long long>(areaStart) + areaLength - length;
    // For an area from 0 to 1920 and a length of 600, a start of 1800 moves back to 1320. The
    // inner max keeps the bounds in order, as clamp requires, when the length exceeds the area;
    // the start is then the area's own.
    return int(std::clamp<long long>(start, areaStart, std::max<long long>(areaStart, last)));
}

} // namespace

QRect FitWindowToScreen(int left, int top, int width, int height, const QRect& available) {
    if (available.isEmpty())
        return QRect(left, top, width < kMinimumWidth ? kDefaultWidth : width,
                     height < kMinimumHeight ? kDefaultHeight : height);
    const int w = FitLength(width, kMinimumWidth, kDefaultWidth, available.width());
    const int h = FitLength(height, kMinimumHeight, kDefaultHeight, available.height());
    return QRect(FitStart(left, w, available.left(), available.width()),
                 FitStart(top, h, available.top(), available.height()), w, h);
}

QRect FirstWindowPlace(const QRect& available) {
    if (available.isEmpty())
        return QRect(0, 0, kDefaultWidth, kDefaultHeight);
    // An area 1920 wide gives 1280, one 270 wide gives 200 instead of 180, and one narrower than
    // 200 is filled.
    const int w = std::max(available.width() * 2 / 3, std::min(kMinimumWidth, available.width()));
    const int h =
        std::max(available.height() * 2 / 3, std::min(kMinimumHeight, available.height()));
    return QRect(available.left() + (available.width() - w) / 2,
                 available.top() + (available.height() - h) / 2, w, h);
}

QRect PlaceBeside(const QRect& window, const QRect& avoid, const QRect& area) {
    if (!window.intersects(avoid))
        return window;
    const QSize size = window.size();
    auto keptIn = [&](QPoint p) {
        if (area.isEmpty())
            return QRect(p, size);
        return QRect(QPoint(FitStart(p.x(), size.width(), area.left(), area.width()),
                            FitStart(p.y(), size.height(), area.top(), area.height())),
                     size);
    };
    // QRect's bottom and right are the last pixels inside it, hence the + 1. Moving a candidate
    // into the area can push it back over avoid, so each is tested again below.
    const QRect candidates[] = {
        keptIn({window.left(), avoid.bottom() + 1}),
        keptIn({window.left(), avoid.top() - size.height()}),
        keptIn({avoid.right() + 1, window.top()}),
        keptIn({avoid.left() - size.width(), window.top()}),
    };
    for (const QRect& c : candidates)
        if (!c.intersects(avoid))
            return c;
    // Nothing is free, so the place below is used although it overlaps avoid.
    return candidates[0];
}

} // namespace lectorn
