// The page as assistive technology sees it: a document with the book's text as it is read out
// (a line break after each paragraph, a picture's ALT text), the caret, the selection,
// character extents and lines, and the name of the link the keyboard framed.
#pragma once

#include <QAccessibleWidget>

namespace lectorn {

class ThtmlQuen;
class TReadingText;

class TViewerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TViewerAccessible(ThtmlQuen* viewer);
    // Answers for every viewer; installed once by the first viewer.
    static void InstallFactory();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ThtmlQuen* Viewer() const;
    const TReadingText& Reading() const;
};

} // namespace lectorn
