// Marks under the text: each layer's ranges, and painting those that meet a paint's clip.
#include "viewer/viewer_marks.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/viewer_engine.h"

#include "platform/canvas.h"

#include <algorithm>

namespace lectorn {
namespace {

// Right of every line: a caret query there gives the line's end.
constexpr int kFarRight = 1 << 24;
// Blocks above a clip looked at for one reaching into it (a float, a tall block).
constexpr std::size_t kBlocksLookedBack = 64;
// How far past a character's left edge its right edge is looked for.
constexpr int kMaxCharWidth = 512;

} // namespace

void TMarkList::Assign(std::vector<TTextMark> marks) {
    std::erase_if(marks, [](const TTextMark& m) { return m.From >= m.To; });
    std::stable_sort(marks.begin(), marks.end(),
                     [](const TTextMark& a, const TTextMark& b) { return a.From < b.From; });
    FMarks = std::move(marks);
    FReach.resize(FMarks.size());
    int reach = 0;
    for (std::size_t i = 0; i < FMarks.size(); ++i)
        FReach[i] = reach = std::max(reach, FMarks[i].To);
}

std::size_t TMarkList::FirstReaching(int index) const {
    return std::size_t(std::upper_bound(FReach.begin(), FReach.end(), index) - FReach.begin());
}

void ThtmlQuen::SetMarks(TMarkLayer layer, std::vector<TTextMark> marks) {
    TMarkList& list = FMarks[std::size_t(layer)];
    if (list.Empty() && marks.empty())
        return;
    list.Assign(std::move(marks));
    ViewPanel->update();
}

void ThtmlQuen::DrawMarks(TCanvas& canvas, const TRect& clip) {
    if (std::all_of(FMarks.begin(), FMarks.end(), [](const TMarkList& l) { return l.Empty(); }))
        return;
    // The cursor indexes of the blocks the clip meets (a table whole): the blocks stand in
    // the order of their tops, and one starting above the clip may reach into it.
    const int viewTop = clip.Top + Doc().ViewTop, viewBottom = clip.Bottom + Doc().ViewTop;
    const std::size_t count = Doc().Count();
    std::size_t i = 0;
    for (std::size_t low = 0, high = count; low < high;) {
        const std::size_t mid = (low + high) / 2;
        if (Doc()[mid]->DocTop < viewTop)
            low = i = mid + 1;
        else
            high = mid;
    }
    for (std::size_t back = 0; i > 0 && back < kBlocksLookedBack; ++back) {
        const TSectionBase* b = Doc()[i - 1];
        --i;
        if (b->DocTop + std::max(b->FlowHeight, b->CoverHeight) <= viewTop && back > 0)
            break;
    }
    int first = -1, last = -1;
    for (; i < count && Doc()[i]->DocTop < viewBottom; ++i) {
        const TSectionBase* b = Doc()[i];
        if (b->IndexCount == 0)
            continue;
        if (first < 0)
            first = b->CursorStart;
        last = std::max(last, b->CursorStart + b->IndexCount);
    }
    if (first < 0)
        return;
    const int dx = FMarginWidth - HorzBar->value();
    const int dy = FMarginHeight - Doc().ViewTop;
    TCanvas& measure = MeasureCanvas();
    canvas.Brush.Style = TBrushStyle::Solid;
    // A mark is painted a line at a time: from its first index to the end of that line (or
    // of the mark), then on from the next line's start.
    auto paint = [&](const TTextMark& mark) {
        canvas.Brush.Color = mark.Colour;
        int a = std::max(mark.From, first);
        const int b = std::min(mark.To, last);
        while (a < b) {
            const std::optional<TPoint> at = PointOfIndex(a);
            if (!at)
                return;
            const int left = at->X + dx, y = at->Y - FMarginHeight;
            // The line's band, from the caret there (in a table cell too).
            const std::optional<TCaretHit> on = Doc().IndexAtPoint(measure, left + 1, y);
            if (!on)
                return;
            auto onLine = [&](int index) {
                std::optional<TPoint> p = PointOfIndex(index);
                return p && p->Y == at->Y ? p : std::nullopt;
            };
            int e = b, right = left + 1;
            if (const std::optional<TPoint> to = onLine(b)) {
                right = to->X + dx;
            } else {
                // The first index off the line, by halving; then the right edge of the
                // line's last character: the line's end where nothing stands beside it,
                // else where a caret goes behind that character.
                int on1 = a;
                while (e - on1 > 1) {
                    const int mid = on1 + (e - on1) / 2;
                    (onLine(mid) ? on1 : e) = mid;
                }
                const std::optional<TCaretHit> far = Doc().IndexAtPoint(measure, kFarRight, y);
                if (far && far->Cell == on->Cell && far->Index > on1) {
                    right = far->CaretX;
                } else if (const std::optional<TPoint> p = PointOfIndex(on1)) {
                    // Past the middle of the character a caret goes behind it; the cell's edge
                    // may come soon after, so the step grows from one pixel.
                    for (int step = 1; step <= kMaxCharWidth; step *= 2) {
                        const std::optional<TCaretHit> hit =
                            Doc().IndexAtPoint(measure, p->X + dx + step, y);
                        if (hit && hit->Index > on1) {
                            right = hit->CaretX;
                            break;
                        }
                    }
                }
            }
            const TRect r{left, on->CaretY + dy, std::max(right, left + 1),
                          on->CaretY + dy + on->CaretHeight};
            const TRect shown{std::max(r.Left, clip.Left), std::max(r.Top, clip.Top),
                              std::min(r.Right, clip.Right), std::min(r.Bottom, clip.Bottom)};
            if (!shown.IsEmpty())
                canvas.FillRect(shown);
            a = e;
        }
    };
    for (const TMarkList& layer : FMarks)
        layer.ForEachMeeting(first, last, paint);
}

} // namespace lectorn
