// A memo's window: a plain-text edit. A memo of ordinary size is its document's, whole. A
// memo too long for that (past kMaxWholeMemoBytes, or with a line past kMaxMemoLineBytes) is
// held by the window once, in UTF-8, and its document holds only a piece of it around what
// is shown, loaded again as the reader moves on; a scroll bar of its own spans the whole
// text. Qt's document would hold such a text again as UTF-16 and a block a line, and lay a
// long line out whole.
#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <string>
#include <string_view>

class QScrollBar;

namespace lectorn {

class TMemoEdit : public QPlainTextEdit {
public:
    explicit TMemoEdit(QWidget* parent);

    // The text, exactly: what the reader typed included, lines joined by "\n".
    std::string TextUtf8() const;
    // Shows text, with nothing to undo, the caret at the start and the view at the top.
    void SetTextUtf8(std::string_view text);
    // Words wrap at the window's width (a vertical scroll bar only) or lines scroll both
    // ways; a piece of a line too long to lay out whole is wrapped either way.
    void SetWordWrap(bool wrap);
    // Caret at the start, nothing selected, scrolled to the top.
    void ResetCaret();

    // True while the text is held by the window and its document holds only a piece of it,
    // from byte PieceStart of the text.
    bool Pieced() const { return FPieced; }
    std::size_t PieceStart() const { return FStart; }
    // Where the whole text's scroll bar is; null while the document holds the text whole.
    QScrollBar* TextScrollBar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The document's text as the memo's (blocks joined by "\n").
    std::string PieceUtf8() const;
    // Bytes of the piece's text before character `at` of the document.
    std::size_t BytesBefore(int at) const;
    // The character of the document at byte `at` of the text, or the nearest end of the piece.
    int CharAt(std::size_t at) const;
    // The document's character at the view's top left and bottom right.
    int ViewTop() const;
    int ViewBottom() const;
    bool AllSelected() const;

    // Puts what the reader changed in the piece into the held text.
    void Commit();
    // Loads the piece about byte `around` of the text, with its top at byte `top`; the caret
    // and the selection are kept where the piece has them.
    void LoadPiece(std::size_t around, std::size_t top);
    // Scrolls the document so that its character `at` is on the view's top line.
    void ScrollTo(int at);
    // Loads another piece once the view nears an end of this one.
    void Follow();
    void FollowLater();
    // Moves the whole text's scroll bar to the view.
    void UpdateBar();
    void BarMoved(int value);
    void ContentsChanged(int from, int removed);
    void ApplyWrap();
    void PlaceBar();

    std::string FText; // the whole text while pieced, the piece as loaded
    std::size_t FStart = 0, FEnd = 0;
    QScrollBar* FBar;
    int FShift = 0; // the bar counts bytes >> FShift
    bool FPieced = false;
    bool FWrap = false;
    bool FLongLines = false; // a line too long to lay out whole
    bool FLoading = false;
    bool FEdited = false;      // the document's piece differs from the text's
    bool FFollowing = false;   // a Follow waits for the event loop
    bool FAllSelected = false; // the selection, the whole piece, stands for the whole text
    int FPieceChars = 0;       // the document's characters when last seen
};

} // namespace lectorn
