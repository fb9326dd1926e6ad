/*
 * Presents the viewer to Qt's accessibility framework as a document with a text interface. Once
 * InstallFactory has run, Qt hands objects to ViewerFactory, which wraps a viewer in a
 * TViewerAccessible. The wrapper keeps no text, caret or selection of its own: each query goes to
 * the viewer as it stands at that moment. Positions coming in pass through the reading text's
 * IndexOf before the viewer sees them, and the viewer's answers go back out through OffsetOf.
 */
#include "viewer/viewer_accessible.h"

#include "platform/encoding.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/reading_text.h"

#include <algorithm>

namespace lectorn {
namespace {

// The class name Qt passes is ignored in favour of the object's real type, so classes derived from
// the viewer are answered too. Null leaves the object to Qt's other factories.
QAccessibleInterface* ViewerFactory(const QString&, QObject* object) {
    if (auto* viewer = dynamic_cast<ThtmlQuen*>(object))
        return new TViewerAccessible(viewer);
    return nullptr;
}

} // namespace

TViewerAccessible::TViewerAccessible(ThtmlQuen* viewer)
    : QAccessibleWidget(viewer, QAccessible::Document) {}

void TViewerAccessible::InstallFactory() {
    // The initializer of a local static runs once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(ViewerFactory);
        return true;
    }();
    (void)installed;
}

ThtmlQuen* TViewerAccessible::Viewer() const {
    return static_cast<ThtmlQuen*>(widget());
}

// The text interface is a second base class, so its address inside the object differs from that of
// the first. The cast must come before the conversion to void*, which would lose the adjustment.
void* TViewerAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TViewerAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QString::fromStdString(Viewer()->Title());
    // FocusNextLink announces DescriptionChanged when the frame moves, and this is the text a
    // client then reads. It is empty while no link is framed.
    case QAccessible::Description: {
        const std::u32string link = Viewer()->FocusedLinkText();
        return link.empty() ? QString() : "Link: " + QString::fromStdString(ToUtf8(link));
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

// Offsets are the reading text's (its line breaks and ALT texts counted); the caret, the
// selection and the character boxes are in cursor indexes.
const TReadingText& TViewerAccessible::Reading() const {
    return Viewer()->ReadingText();
}

// There is at most one selection, number 0. Another number, or an empty selection, gives 0 and 0.
void TViewerAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const ThtmlQuen::TSelection s = Viewer()->Selection();
    const bool has = selectionIndex == 0 && s.From < s.To;
    *startOffset = has ? Reading().OffsetOf(s.From) : 0;
    *endOffset = has ? Reading().OffsetOf(s.To) : 0;
}

int TViewerAccessible::selectionCount() const {
    const ThtmlQuen::TSelection s = Viewer()->Selection();
    return s.From < s.To ? 1 : 0;
}

// With a single selection to hold, adding one replaces the one before.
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
    const TReadingText& reading = Reading();
    // The end is exclusive. For a range that isn't empty it is taken from the last character
    // inside, plus one, because the next offset may stand for a break or a picture's text and map
    // elsewhere: 5 to 9 ends at IndexOf(8) + 1. An empty range sends equal offsets through the
    // same IndexOf and so stays empty.
    Viewer()->SetSelection(reading.IndexOf(startOffset), endOffset > startOffset
                                                             ? reading.IndexOf(endOffset - 1) + 1
                                                             : reading.IndexOf(endOffset));
}

int TViewerAccessible::cursorPosition() const {
    return Reading().OffsetOf(Viewer()->CaretIndex());
}

void TViewerAccessible::setCursorPosition(int position) {
    Viewer()->SetCaretIndex(Reading().IndexOf(position));
}

QString TViewerAccessible::text(int startOffset, int endOffset) const {
    // Clamped before the casts below, where a negative number would turn into a huge one. In a
    // text of 100 characters, 95 to 200 gives the last five, and 100 to 200 gives nothing.
    startOffset = std::max(startOffset, 0);
    endOffset = std::min(endOffset, characterCount());
    if (startOffset >= endOffset)
        return {};
    return QString::fromStdString(ToUtf8(
        Reading().Text().substr(std::size_t(startOffset), std::size_t(endOffset - startOffset))));
}

QString TViewerAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    // Where lines wrap is known to the viewer's layout alone, so just this boundary is answered
    // here; the others can be worked out by Qt from the plain text.
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    int start = 0, end = 0;
    if (!Viewer()->LineRange(Reading().IndexOf(offset), start, end)) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = Reading().OffsetOf(start);
    *endOffset = Reading().OffsetOf(end);
    return text(*startOffset, *endOffset);
}

QString TViewerAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                          endOffset);
    // The line before is the one holding the index just ahead of this line's start: for a line
    // from 40 to 80, index 39. A start of 0 means there is none, reported as -1 and -1.
    int start = 0, end = 0;
    if (!Viewer()->LineRange(Reading().IndexOf(offset), start, end) || start == 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(Reading().OffsetOf(start - 1), boundaryType, startOffset, endOffset);
}

QString TViewerAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                         endOffset);
    // A line's end is also the first index of the next line, so for a line from 40 to 80 index 80
    // is looked up, unless the document ends there.
    int start = 0, end = 0;
    if (!Viewer()->LineRange(Reading().IndexOf(offset), start, end) ||
        end >= Viewer()->IndexCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(Reading().OffsetOf(end), boundaryType, startOffset, endOffset);
}

// Counts the reading text, not cursor indexes, as it is the upper bound for the offsets text()
// takes.
int TViewerAccessible::characterCount() const {
    return int(Reading().Text().size());
}

QRect TViewerAccessible::characterRect(int offset) const {
    return Viewer()->CharacterScreenRect(Reading().IndexOf(offset));
}

int TViewerAccessible::offsetAtPoint(const QPoint& point) const {
    const int index = Viewer()->IndexAtScreenPoint(point);
    // A negative index means no text was found at the point, and is not converted.
    return index < 0 ? -1 : Reading().OffsetOf(index);
}

// The start becomes the reading place; the end of the substring plays no part.
void TViewerAccessible::scrollToSubstring(int startIndex, int) {
    Viewer()->SetReadingPlace({Reading().IndexOf(startIndex), 0});
}

// No formatting is reported: an empty run at the offset asked for.
QString TViewerAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

} // namespace lectorn
