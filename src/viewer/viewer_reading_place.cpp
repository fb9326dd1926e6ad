// The reading place: the first character at the top of the view, kept across re-layouts.
#include "platform/muldiv.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/viewer_engine.h"

namespace lectorn {

// The two document queries the reading place rests on. Point queries take the body cell's
// coordinates, a margin above the view's; lines report their tops in the view's.
bool ThtmlQuen::LineAtDocY(int y, int& index, int& lineTop) {
    // Left of every line: the line's first index.
    const auto hit = Doc().IndexAtPoint(MeasureCanvas(), -1, y - FMarginHeight);
    if (!hit || hit->Index < 0)
        return false;
    index = hit->Index;
    return LineTopOfIndex(index, lineTop);
}

std::optional<TPoint> ThtmlQuen::PointOfIndex(int index) {
    // The blocks hold ascending index ranges: ask the first that reaches past the index (and
    // the next few, should it be a block without text) instead of walking the whole book on
    // every scroll step.
    const std::size_t count = Doc().Count();
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const TSectionBase* block = Doc()[mid];
        if (block->CursorStart + block->IndexCount > index)
            high = mid;
        else
            low = mid + 1;
    }
    for (std::size_t i = low; i < std::min(count, low + 4); ++i)
        if (const auto point = Doc()[i]->IndexToPoint(MeasureCanvas(), index))
            return point;
    return Doc().IndexToPoint(MeasureCanvas(), index);
}

bool ThtmlQuen::LineTopOfIndex(int index, int& lineTop) {
    const auto point = PointOfIndex(index);
    if (point)
        lineTop = point->Y;
    return point.has_value();
}

TReadingPlace ThtmlQuen::ReadingPlace() {
    if (FPlace.Valid() && FPlaceTop == VerticalPos() && FPlaceLayout == FLayoutCount)
        return FPlace;
    return PlaceAtTop();
}

TReadingPlace ThtmlQuen::PlaceAtTop() {
    const int top = VerticalPos();
    // A band without text (a rule, a picture, a gap) at the top: the first line below it.
    constexpr int kStep = 4;
    const int reach = std::max(PanelHeight(), kStep);
    for (int dy = 0; dy < reach; dy += kStep) {
        int index = 0, lineTop = 0;
        if (LineAtDocY(top + dy, index, lineTop))
            return {index, top - lineTop};
    }
    return {};
}

void ThtmlQuen::SetReadingPlace(const TReadingPlace& place) {
    int lineTop = 0;
    if (!place.Valid() || place.Index > IndexCount() || !LineTopOfIndex(place.Index, lineTop))
        return;
    ScrollTo(lineTop + place.LineOffset);
    // After a smaller font the offset may reach past the line: then the line's own top.
    int index = 0, top = 0;
    if (place.LineOffset > 0 && LineAtDocY(VerticalPos(), index, top) && top != lineTop)
        ScrollTo(lineTop);
    FPlace = place;
    FPlaceTop = VerticalPos();
    FPlaceLayout = FLayoutCount;
}

bool ThtmlQuen::LineRange(int index, int& start, int& end) {
    int lineTop = 0, top = 0;
    if (!LineTopOfIndex(index, lineTop) || !LineAtDocY(lineTop, start, top))
        return false;
    // The next line is the first below this one to start elsewhere.
    constexpr int kReach = 2000;
    for (int dy = 1; dy < kReach; ++dy) {
        int next = 0;
        if (LineAtDocY(lineTop + dy, next, top) && next > start) {
            end = next;
            return true;
        }
    }
    end = IndexCount();
    return true;
}

QRect ThtmlQuen::CharacterScreenRect(int index) {
    const auto at = PointOfIndex(index);
    if (!at)
        return {};
    const auto after = PointOfIndex(index + 1);
    const int width = after && after->Y == at->Y && after->X > at->X ? after->X - at->X : 1;
    const int height = MulDiv(FDefFontSize, 3 * logicalDpiY(), 2 * 72);
    const QPoint panel(at->X + FMarginWidth - HorzBar->value(), at->Y - Doc().ViewTop);
    return QRect(ViewPanel->mapToGlobal(panel), QSize(width, height));
}

int ThtmlQuen::IndexAtScreenPoint(const QPoint& point) {
    const QPoint p = ViewPanel->mapFromGlobal(point);
    return IndexAt(p.x(), p.y());
}

} // namespace lectorn
