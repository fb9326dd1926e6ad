/*
 * Keeps a QRegion behind TRegion, so users of the header need no Qt; the static functions build
 * the shapes and Contains tests a point.
 */
#include "platform/region.h"

#include <QPolygon>
#include <QRegion>

namespace lectorn {

class TRegionData {
public:
    QRegion Region;
};

TRegion::TRegion() : FData(std::make_unique<TRegionData>()) {}
TRegion::~TRegion() = default;
TRegion::TRegion(TRegion&&) noexcept = default;
TRegion& TRegion::operator=(TRegion&&) noexcept = default;

TRegion TRegion::Rectangle(int x1, int y1, int x2, int y2) {
    TRegion r;
    // A QRect made from two points includes both, hence the - 1: x from 0 to 10 covers pixels 0 to
    // 9.
    r.FData->Region = QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized());
    return r;
}

TRegion TRegion::Ellipse(int x1, int y1, int x2, int y2) {
    TRegion r;
    r.FData->Region =
        QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized(), QRegion::Ellipse);
    return r;
}

TRegion TRegion::Polygon(const std::vector<TPoint>& points) {
    QPolygon polygon;
    for (const TPoint& p : points)
        polygon << QPoint(p.X, p.Y);
    TRegion r;
    r.FData->Region = QRegion(polygon, Qt::WindingFill);
    return r;
}

bool TRegion::Contains(int x, int y) const {
    // FData is null after a move, and such a region contains nothing.
    return FData && FData->Region.contains(QPoint(x, y));
}

} // namespace lectorn
