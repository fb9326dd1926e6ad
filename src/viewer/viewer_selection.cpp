// Selecting by dragging, double click and select all; copy and find.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"

#include "platform/text_case.h"

#include <QCursor>

namespace lectorn {
namespace {

// Letters and digits; for Latin-1 exactly the accented letters (not the multiplication and
// division signs), above it what Unicode calls letters and digits.
bool IsWordChar(char32_t c) {
    if (c < 256)
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
               (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || (c >= 248);
    return IsLetterOrDigit(c);
}

} // namespace

void ThtmlQuen::ExtendSelection(int x, int y) {
    if (!FSelecting || FSelAnchor < 0)
        return;
    y = std::min(std::max(y, 0), height());
    const int c = IndexAt(x, y);
    if (c >= 0 && c != FCaretIndex && !FNoSelect) {
        SectionList.SelFrom = std::min(FSelAnchor, c);
        SectionList.SelTo = std::max(FSelAnchor, c);
        ViewPanel->update();
    }
    if (c >= 0)
        FCaretIndex = c;
}

void ThtmlQuen::DragScrollStep() {
    // Runs every 100 ms while a selection is dragged outside the window.
    if (!FDragScrolling) {
        FDragTimer.stop();
        return;
    }
    const QPoint p = mapFromGlobal(QCursor::pos());
    const int y = p.y();
    if (y > 0 && y <= height()) {
        FDragScrolling = false;
        FDragTimer.stop();
        return;
    }
    const int small = VertBar->singleStep();
    int pos = VertBar->BigPos;
    if (y < -15)
        pos -= 8 * small;
    else if (y <= 0)
        pos -= small;
    else if (y > height() + 15)
        pos += 8 * small;
    else
        pos += small;
    PlaceViewTop(pos);
    const QPoint panelPoint = ViewPanel->mapFromGlobal(QCursor::pos());
    ExtendSelection(panelPoint.x(), panelPoint.y());
    ViewPanel->update();
}

void ThtmlQuen::SelectWordAt(int x, int y) {
    if (FNoSelect || FProcessing || FLinkClicked)
        return;
    int caretY = 0;
    const int p = IndexAt(x, y, nullptr, &caretY);
    if (p < 0)
        return;
    FCaretIndex = p;
    const std::optional<TPoint> at = SectionList.IndexToPoint(MeasureCanvas(), FCaretIndex);
    if (!at || at->Y - FMarginHeight != caretY)
        return;
    const std::optional<TCharHit> hit = SectionList.CharAtIndex(FCaretIndex);
    if (!hit || !IsWordChar(hit->Char))
        return;
    TSectionBase* block = hit->Block;
    auto charAt = [&](int i) {
        const std::optional<TCharHit> c = block->CharAtIndex(i);
        return c ? c->Char : U' ';
    };
    int end = FCaretIndex + 1;
    while (IsWordChar(charAt(end)))
        ++end;
    int start = FCaretIndex - 1;
    while (start >= 0 && IsWordChar(charAt(start)))
        --start;
    SectionList.SelFrom = start + 1;
    SectionList.SelTo = end;
    ViewPanel->update();
}

void ThtmlQuen::SelectAll() {
    if (SectionList.Empty() || FNoSelect)
        return;
    const TSectionBase* last = SectionList.Last();
    SectionList.SelFrom = 0;
    SectionList.SelTo = last->CursorStart + last->IndexCount;
    ViewPanel->update();
}

int ThtmlQuen::SelectionLength() {
    return SectionList.SelectionCount();
}

void ThtmlQuen::CopySelection() {
    SectionList.CopySelection();
}

std::u32string ThtmlQuen::SelectedText() {
    return SectionList.SelectionText();
}

bool ThtmlQuen::FindNext(const std::u32string& text, bool matchCase) {
    if (text.empty())
        return false;
    const std::u32string what = text.substr(0, 255);
    const std::optional<int> found = SectionList.SearchFrom(FCaretIndex, what, matchCase);
    if (!found)
        return false;
    const int p = *found;
    SectionList.SelFrom = p;
    SectionList.SelTo = p + int(what.size());
    FCaretIndex = p + int(what.size());
    if (const std::optional<TPoint> at = SectionList.IndexToPoint(MeasureCanvas(), p)) {
        const int y = at->Y;
        const int h = height();
        if (y < VerticalPos() || y > VerticalPos() + h - 20)
            SetVerticalPos(y - h / 2);
    }
    ViewPanel->update();
    return true;
}

} // namespace lectorn
