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
// How far a paint looks for a line in a clip that begins or ends in a gap between lines.
constexpr int kLineSearchStep = 4;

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
    // The cursor indexes the clip shows: the first of its top line, the last of its bottom
    // line (looking inward past gaps without text).
    auto lineHit = [&](int panelY, int x) {
        return Doc().IndexAtPoint(MeasureCanvas(), x, DocY(panelY));
    };
    std::optional<TCaretHit> top, bottom;
    for (int y = clip.Top; y < clip.Bottom && !top; y += kLineSearchStep)
        top = lineHit(y, -1);
    for (int y = clip.Bottom - 1; y >= clip.Top && !bottom; y -= kLineSearchStep)
        bottom = lineHit(y, kFarRight);
    if (!top || !bottom)
        return;
    const int first = top->Index, last = bottom->Index + 1;
    const int dx = FMarginWidth - HorzBar->value();
    const int dy = FMarginHeight - Doc().ViewTop;
    canvas.Brush.Style = TBrushStyle::Solid;
    // A mark is painted a line at a time: from its first index to the end of that line (or
    // the mark), then on from the next line's start.
    auto paint = [&](const TTextMark& mark) {
        canvas.Brush.Color = mark.Colour;
        int a = std::max(mark.From, first);
        const int b = std::min(mark.To, last);
        while (a < b) {
            const std::optional<TPoint> at = PointOfIndex(a);
            if (!at)
                return;
            const std::optional<TCaretHit> end =
                Doc().IndexAtPoint(MeasureCanvas(), kFarRight, at->Y - FMarginHeight);
            if (!end)
                return;
            int e = b, right = end->CaretX;
            if (end->Index > a && end->Index < b)
                e = end->Index;
            else if (const std::optional<TPoint> to = PointOfIndex(b); to && to->Y == at->Y)
                right = to->X + dx;
            const TRect r{at->X + dx, end->CaretY + dy, std::max(right, at->X + dx + 1),
                          end->CaretY + dy + end->CaretHeight};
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
