// Links reached from the keyboard: Tab and Shift+Tab move a focus frame through the links in
// text order, Enter follows the framed one.
#include "platform/encoding.h"
#include "platform/muldiv.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/viewer_engine.h"

#include <QAccessible>

#include <algorithm>

namespace lectorn {

std::vector<TLinkSpan> ThtmlQuen::LinkSpans() const {
    std::vector<TLinkSpan> runs;
    Doc().CollectLinks(runs);
    std::sort(runs.begin(), runs.end(),
              [](const TLinkSpan& a, const TLinkSpan& b) { return a.From < b.From; });
    // A link in several fonts is several runs, and still one link.
    std::vector<TLinkSpan> links;
    for (TLinkSpan& run : runs) {
        if (!links.empty() && links.back().To == run.From && links.back().Link.Url == run.Link.Url)
            links.back().To = run.To;
        else
            links.push_back(std::move(run));
    }
    return links;
}

// Returns false when no link lies in that direction and then leaves the focused link as it was;
// focusNextPrevChild clears it.
bool ThtmlQuen::FocusNextLink(bool forward) {
    const std::vector<TLinkSpan> links = LinkSpans();
    std::optional<TLinkSpan> next;
    if (FFocusedLink) {
        // The list is built anew on each call, so the current link is found again by its start.
        // With links at 10, 40 and 90 and the focus at 40, forward gives 90 and back gives 10.
        const int at = FFocusedLink->From;
        if (forward) {
            auto it = std::find_if(links.begin(), links.end(),
                                   [at](const TLinkSpan& l) { return l.From > at; });
            if (it != links.end())
                next = *it;
        } else {
            auto it = std::find_if(links.rbegin(), links.rend(),
                                   [at](const TLinkSpan& l) { return l.From < at; });
            if (it != links.rend())
                next = *it;
        }
    } else {
        // From the page shown: its first link going forward, its last going back.
        const int top = std::max(ReadingPlace().Index, 0);
        // Starts at the end of the text, so if the lookup sets nothing, no link is ruled out.
        int bottom = IndexCount(), lineTop = 0;
        LineAtDocY(VerticalPos() + PanelHeight() - 1, bottom, lineTop);
        if (forward) {
            // Testing the end rather than the start lets a link that began above the page but
            // reaches into it count.
            auto it = std::find_if(links.begin(), links.end(),
                                   [top](const TLinkSpan& l) { return l.To > top; });
            if (it != links.end())
                next = *it;
        } else {
            auto it = std::find_if(links.rbegin(), links.rend(),
                                   [bottom](const TLinkSpan& l) { return l.From <= bottom; });
            if (it != links.rend())
                next = *it;
        }
    }
    if (!next)
        return false;
    // Must be set before the event is sent, because the accessible description is read from the
    // focused link.
    FFocusedLink = next;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    int lineTop = 0;
    if (LineTopOfIndex(next->From, lineTop)) {
        const int panelY = lineTop - VerticalPos();
        // Scrolls when the line is above the panel or within two font heights of its bottom: 32
        // pixels for a 12 point font at 96 dpi. The line then lands a third of the way down, at
        // 200 in a panel of 600.
        if (panelY < 0 || panelY > PanelHeight() - 2 * MulDiv(FDefFontSize, logicalDpiY(), 72))
            ScrollTo(lineTop - PanelHeight() / 3);
    }
    ViewPanel->update();
    return true;
}

bool ThtmlQuen::FollowFocusedLink() {
    if (!FFocusedLink || FProcessing)
        return false;
    if (OpenNote(FFocusedLink->Link, FFocusedLink->From))
        return true;
    FLinkURL = ToUtf8(FFocusedLink->Link.Url);
    FLinkTarget = ToUtf8(FFocusedLink->Link.Target);
    FFocusedLink.reset();
    ViewPanel->update();
    FollowHotSpot();
    return true;
}

std::u32string ThtmlQuen::FocusedLinkText() {
    return FFocusedLink ? TextOf(FFocusedLink->From, FFocusedLink->To) : std::u32string();
}

std::string ThtmlQuen::FocusedLinkURL() const {
    return FFocusedLink ? ToUtf8(FFocusedLink->Link.Url) : std::string();
}

bool ThtmlQuen::focusNextPrevChild(bool next) {
    // Tab goes through the links first; past the last one it leaves the page.
    if (hasFocus() && FocusNextLink(next))
        return true;
    // Without this, coming back to the page would go on from the old link instead of from the page
    // shown.
    if (FFocusedLink) {
        FFocusedLink.reset();
        ViewPanel->update();
    }
    return QWidget::focusNextPrevChild(next);
}

void ThtmlQuen::DrawLinkFocus(TCanvas& canvas) {
    if (!FFocusedLink)
        return;
    const auto from = PointOfIndex(FFocusedLink->From);
    if (!from)
        return;
    const int x1 = from->X, y1 = from->Y;
    const auto to = PointOfIndex(FFocusedLink->To);
    // The end of a link at the end of its line: the frame reaches the line's text end.
    const int x2 = to && to->Y == y1 ? to->X : std::max(x1 + 8, DocWidth());
    const int lineHeight = MulDiv(FDefFontSize, 3 * logicalDpiY(), 2 * 72);
    const int dx = FMarginWidth - HorzBar->value(), dy = -Doc().ViewTop;
    // A dotted frame in the text colour, which reads against the page whatever the scheme.
    const TPen saved = canvas.Pen;
    const TBrush savedBrush = canvas.Brush;
    canvas.Pen = {Doc().FontColor, 1, TPenStyle::Dot, TPenMode::Copy};
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Rectangle(x1 + dx - 1, y1 + dy, x2 + dx + 2, y1 + dy + lineHeight + 1);
    canvas.Pen = saved;
    canvas.Brush = savedBrush;
}

} // namespace lectorn
