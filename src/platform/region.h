// An area of pixels: a rectangle, an ellipse or a polygon (winding fill), for image-map areas.
#pragma once

#include "platform/geometry.h"

#include <memory>
#include <vector>

namespace lectorn {

class TRegionData; // the platform's region (internals)

class TRegion {
public:
    TRegion();
    ~TRegion();
    TRegion(TRegion&&) noexcept;
    TRegion& operator=(TRegion&&) noexcept;

    // Right and bottom edges exclusive.
    static TRegion Rectangle(int x1, int y1, int x2, int y2);
    // The ellipse inside the bounding rectangle (right and bottom edges exclusive).
    static TRegion Ellipse(int x1, int y1, int x2, int y2);
    static TRegion Polygon(const std::vector<TPoint>& points);

    bool Contains(int x, int y) const;

private:
    std::unique_ptr<TRegionData> FData;
};

} // namespace lectorn
