#include "viewer/viewer_accessible.h"

#include "platform/encoding.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <algorithm>

namespace lectorn {
namespace {

QAccessibleInterface* ViewerFactory(const QString&, QObject* object) {
    if (auto* viewer = dynamic_cast<ThtmlQuen*>(object))
        return new TViewerAccessible(viewer);
    return nullptr;
}

} // namespace

TViewerAccessible::TViewerAccessible(ThtmlQuen* viewer)
    : QAccessibleWidget(viewer, QAccessible::Document) {}

void TViewerAccessible::InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(ViewerFactory);
        return true;
    }();
    (void)installed;
}

ThtmlQuen* TViewerAccessible::Viewer() const {
    return static_cast<ThtmlQuen*>(widget());
}

void* TViewerAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TViewerAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QString::fromStdString(Viewer()->Title());
    case QAccessible::Description: {
        const std::u32string link = Viewer()->FocusedLinkText();
        return link.empty() ? QString() : "Link: " + QString::fromStdString(ToUtf8(link));
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

void TViewerAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const ThtmlQuen::TSelection s = Viewer()->Selection();
    const bool has = selectionIndex == 0 && s.From < s.To;
    *startOffset = has ? s.From : 0;
    *endOffset = has ? s.To : 0;
}

int TViewerAccessible::selectionCount() const {
    const ThtmlQuen::TSelection s = Viewer()->Selection();
    return s.From < s.To ? 1 : 0;
}

void TViewerAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TViewerAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        setSelection(0, 0, 0);
}

void TViewerAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    Viewer()->SetSelection(startOffset, endOffset);
}

int TViewerAccessible::cursorPosition() const {
    return Viewer()->CaretIndex();
}

void TViewerAccessible::setCursorPosition(int position) {
    Viewer()->SetCaretIndex(position);
}

QString TViewerAccessible::text(int startOffset, int endOffset) const {
    startOffset = std::max(startOffset, 0);
    endOffset = std::min(endOffset, characterCount());
    return QString::fromStdString(ToUtf8(Viewer()->TextOf(startOffset, endOffset)));
}

QString TViewerAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    int start = 0, end = 0;
    if (!Viewer()->LineRange(offset, start, end)) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString TViewerAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                          endOffset);
    int start = 0, end = 0;
    if (!Viewer()->LineRange(offset, start, end) || start == 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TViewerAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                         endOffset);
    int start = 0, end = 0;
    if (!Viewer()->LineRange(offset, start, end) || end >= characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int TViewerAccessible::characterCount() const {
    return Viewer()->IndexCount();
}

QRect TViewerAccessible::characterRect(int offset) const {
    return Viewer()->CharacterScreenRect(offset);
}

int TViewerAccessible::offsetAtPoint(const QPoint& point) const {
    return Viewer()->IndexAtScreenPoint(point);
}

void TViewerAccessible::scrollToSubstring(int startIndex, int) {
    Viewer()->SetReadingPlace({startIndex, 0});
}

QString TViewerAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

} // namespace lectorn
