// Integer pixel geometry. Rectangles are half-open: Right and Bottom are exclusive.
#pragma once

namespace lectorn {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // Also true for rectangles turned inside out, whose Width or Height is negative.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const {
        // With exclusive far edges, a point on the border of two adjoining rectangles belongs to
        // just one of them.
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    bool Intersects(const TRect& r) const {
        // Touching is not enough: spans 0..10 and 10..20 fail because 10 < 10 is false.
        return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}

} // namespace lectorn
