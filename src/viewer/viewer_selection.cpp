// Selecting by dragging, double click and select all; copy and find.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"
#include "viewer/viewer_engine.h"

#include "platform/clipboard.h"
#include "platform/encoding.h"
#include "platform/muldiv.h"
#include "platform/text_case.h"

#include <QCursor>

#include <algorithm>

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
        Doc().SelFrom = std::min(FSelAnchor, c);
        Doc().SelTo = std::max(FSelAnchor, c);
        ViewPanel->update();
    }
    if (c >= 0)
        FCaretIndex = c;
}

void ThtmlQuen::OfferSelection() {
    if (Doc().SelFrom < Doc().SelTo && HasSelectionClipboard())
        SetSelectionClipboardText(ToUtf8(SelectedText()));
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
    const std::optional<TPoint> at = Doc().IndexToPoint(MeasureCanvas(), FCaretIndex);
    if (!at || at->Y - FMarginHeight != caretY)
        return;
    const std::optional<TCharHit> hit = Doc().CharAtIndex(FCaretIndex);
    if (!hit || !IsWordChar(hit->Char))
        return;
    const TSectionBase* block = hit->Block;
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
    Doc().SelFrom = start + 1;
    Doc().SelTo = end;
    ViewPanel->update();
    OfferSelection();
}

void ThtmlQuen::SelectAll() {
    if (Doc().Empty() || FNoSelect)
        return;
    const TSectionBase* last = Doc().Last();
    Doc().SelFrom = 0;
    Doc().SelTo = last->CursorStart + last->IndexCount;
    ViewPanel->update();
}

ThtmlQuen::TSelection ThtmlQuen::Selection() const {
    return {Doc().SelFrom, Doc().SelTo};
}

void ThtmlQuen::SetSelection(int from, int to) {
    const int count = IndexCount();
    Doc().SelFrom = std::clamp(std::min(from, to), 0, count);
    Doc().SelTo = std::clamp(std::max(from, to), 0, count);
    ViewPanel->update();
}

namespace {

// Calls add(index, character) for each character at cursor indexes [from, to). Each index is
// asked of the blocks that reach it only, the first of them found by a binary search on their
// cursor starts: the document's own CharAtIndex walks every block before it, for each
// character.
template <class Add> void ForEachChar(const TSectionList& doc, int from, int to, Add&& add) {
    auto block = std::upper_bound(doc.begin(), doc.end(), from,
                                  [](int i, const auto& b) { return i < b->CursorStart; });
    if (block != doc.begin())
        --block;
    for (int i = std::max(from, 0); i < to; ++i) {
        while (block != doc.end() && (*block)->CursorStart + (*block)->IndexCount < i)
            ++block;
        for (auto b = block; b != doc.end() && (*b)->CursorStart <= i; ++b)
            if (const auto hit = (*b)->CharAtIndex(i)) {
                add(i, hit->Char);
                break;
            }
    }
}

} // namespace

std::u32string ThtmlQuen::TextOf(int from, int to) const {
    std::u32string text;
    ForEachChar(Doc(), from, to, [&](int, char32_t c) { text += c; });
    return text;
}

ThtmlQuen::TIndexedText ThtmlQuen::IndexedTextOf(int from, int to) const {
    TIndexedText text;
    const std::size_t most = std::size_t(std::max(std::min(to, IndexCount()) - from, 0));
    text.Chars.reserve(most);
    text.Indexes.reserve(most);
    ForEachChar(Doc(), from, to, [&](int i, char32_t c) {
        text.Chars += c;
        text.Indexes.push_back(i);
    });
    return text;
}

int ThtmlQuen::SelectionLength() {
    return Doc().SelectionCount();
}

void ThtmlQuen::CopySelection() {
    Doc().CopySelection();
}

std::u32string ThtmlQuen::SelectedText() {
    return Doc().SelectionText();
}

bool ThtmlQuen::FindNext(const std::u32string& text, bool matchCase) {
    if (text.empty())
        return false;
    const std::u32string what = text.substr(0, 255);
    const std::optional<int> found = Doc().SearchFrom(FCaretIndex, what, matchCase);
    if (!found)
        return false;
    SelectMatch(*found, int(what.size()));
    return true;
}

bool ThtmlQuen::FindPrevious(const std::u32string& text, bool matchCase) {
    if (text.empty())
        return false;
    const std::u32string what = text.substr(0, 255);
    // Before the match the caret stands behind, else before the caret.
    const int bound =
        Doc().SelFrom < Doc().SelTo && Doc().SelTo == FCaretIndex ? Doc().SelFrom : FCaretIndex;
    // The search runs forward only, and each search walks the blocks from the first: look in
    // ever larger stretches before the bound, so that a near match costs a few searches and a
    // far one about two walks over the text.
    for (int span = std::max(256, 8 * int(what.size()));; span *= 2) {
        const int from = std::max(0, bound - span);
        int last = -1;
        for (std::optional<int> p = Doc().SearchFrom(from, what, matchCase); p && *p < bound;
             p = Doc().SearchFrom(*p + 1, what, matchCase))
            last = *p;
        if (last >= 0) {
            SelectMatch(last, int(what.size()));
            return true;
        }
        if (from == 0 || span > (1 << 29))
            return false;
    }
}

bool ThtmlQuen::Contains(const std::u32string& text, bool matchCase) {
    return !text.empty() && Doc().SearchFrom(0, text.substr(0, 255), matchCase).has_value();
}

int ThtmlQuen::IndexCount() const {
    if (Doc().Empty())
        return 0;
    const TSectionBase* last = Doc().Last();
    return last->CursorStart + last->IndexCount;
}

void ThtmlQuen::SetCaretIndex(int index) {
    FCaretIndex = std::max(0, std::min(index, IndexCount()));
}

QRect ThtmlQuen::SelectionScreenRect() {
    if (Doc().SelFrom >= Doc().SelTo)
        return {};
    const std::optional<TPoint> from = Doc().IndexToPoint(MeasureCanvas(), Doc().SelFrom);
    if (!from)
        return {};
    const int x1 = from->X, y1 = from->Y;
    const std::optional<TPoint> to = Doc().IndexToPoint(MeasureCanvas(), Doc().SelTo);
    const bool below = to && to->Y >= y1;
    const int x2 = below ? to->X : x1, y2 = below ? to->Y : y1;
    // Points give the tops of lines; the last line reaches a line's height further down.
    const int lineHeight = MulDiv(FDefFontSize, 2 * logicalDpiY(), 72);
    QRect r(QPoint(std::min(x1, x2), y1), QPoint(std::max(x1, x2), y2 + lineHeight));
    if (y2 > y1)
        r.setLeft(0), r.setRight(DocWidth());
    // Document to panel coordinates, then to the screen.
    r.translate(FMarginWidth - HorzBar->value(), FMarginHeight - Doc().ViewTop);
    r = r.intersected(ViewPanel->rect());
    if (r.isEmpty())
        return {};
    return QRect(ViewPanel->mapToGlobal(r.topLeft()), r.size());
}

void ThtmlQuen::SelectMatch(int p, int length) {
    Doc().SelFrom = p;
    Doc().SelTo = p + length;
    FCaretIndex = p + length;
    if (const std::optional<TPoint> at = Doc().IndexToPoint(MeasureCanvas(), p)) {
        const int y = at->Y;
        const int h = height();
        if (y < VerticalPos() || y > VerticalPos() + h - 20)
            SetVerticalPos(y - h / 2);
    }
    ViewPanel->update();
}

} // namespace lectorn
