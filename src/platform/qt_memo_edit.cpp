#include "platform/qt_memo_edit.h"

#include "util/limits.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstring>

namespace lectorn {
namespace {

// Characters of a memo's text converted at a time: the document holds its own copy, so the
// text is never held as a string beside it.
constexpr std::size_t kFillStep = 1 << 16;
// Bytes of the text a pieced memo's document holds: many screens, laid out in a moment.
constexpr std::size_t kPieceBytes = 1 << 16;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The nearest place at or before `at` where a character starts, not between a CR and its LF
// (the document takes the pair for one line end).
std::size_t CharStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() &&
           (IsContinuation(text[at]) || (text[at] == '\n' && text[at - 1] == '\r')))
        --at;
    return at;
}

// Fills the document as setPlainText does (nothing to undo, caret at the start), a step at a
// time.
void Fill(QPlainTextEdit& memo, std::string_view utf8) {
    memo.setPlainText(QString());
    QTextDocument* document = memo.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t end = std::min(at + kFillStep, utf8.size());
        while (end < utf8.size() && CharStart(utf8, end) != end)
            ++end;
        cursor.insertText(QString::fromUtf8(utf8.data() + at, qsizetype(end - at)));
        at = end;
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    memo.moveCursor(QTextCursor::Start);
}

bool IsLineEnd(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Bytes of text's first `count` characters in UTF-8, its line ends one byte each.
std::size_t Utf8Length(const QString& text, qsizetype count) {
    std::size_t bytes = 0;
    const qsizetype end = std::min(count, text.size());
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || IsLineEnd(text[i]))
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < end && text[i + 1].isLowSurrogate())
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

// Characters of the document (UTF-16 units) that the UTF-8 text makes.
int Utf16Length(std::string_view text) {
    int units = 0;
    for (const char c : text)
        if (!IsContinuation(c))
            units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
    return units;
}

// The longest line's bytes, up to `limit`: past it the answer is only "longer".
std::size_t LongestLine(std::string_view text, std::size_t limit) {
    std::size_t longest = 0;
    for (std::size_t at = 0; at < text.size() && longest <= limit;) {
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        const std::size_t end =
            found ? std::size_t(static_cast<const char*>(found) - text.data()) : text.size();
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    return longest;
}

} // namespace

TMemoEdit::TMemoEdit(QWidget* parent) : QPlainTextEdit(parent), FBar(new QScrollBar(this)) {
    // A scroll area lays out its bars again after any change of their range, from the event
    // loop: after the paint that shows a memo new on the view, which must paint it all again.
    // Here each bar is always on or always off (ApplyWrap), so a range never shows or hides
    // one.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), this,
                            SLOT(_q_showOrHideScrollBars()));
    FBar->setOrientation(Qt::Vertical);
    FBar->hide();
    QObject::connect(FBar, &QScrollBar::valueChanged, this, [this](int value) { BarMoved(value); });
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        UpdateBar();
        FollowLater();
    });
    QObject::connect(document(), &QTextDocument::contentsChange, this,
                     [this](int from, int removed, int) { ContentsChanged(from, removed); });
    QObject::connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
        if (!FLoading)
            FAllSelected = AllSelected();
    });
}

QScrollBar* TMemoEdit::TextScrollBar() const {
    return FPieced ? FBar : nullptr;
}

std::string TMemoEdit::PieceUtf8() const {
    QString text = document()->toRawText();
    for (QChar& c : text)
        if (IsLineEnd(c))
            c = u'\n';
    return text.toStdString();
}

std::string TMemoEdit::TextUtf8() const {
    if (!FPieced)
        return PieceUtf8();
    if (!FEdited)
        return FText;
    const std::string piece = PieceUtf8();
    std::string text;
    text.reserve(FText.size() - (FEnd - FStart) + piece.size());
    text.append(FText, 0, FStart).append(piece).append(FText, FEnd);
    return text;
}

void TMemoEdit::SetTextUtf8(std::string_view text) {
    const auto lineLimit = std::size_t(kMaxMemoLineBytes);
    const bool longLines = LongestLine(text, lineLimit) > lineLimit;
    const bool pieced = longLines || text.size() > std::size_t(kMaxWholeMemoBytes);
    const bool changed = pieced != FPieced || longLines != FLongLines;
    FLoading = true;
    FPieced = pieced;
    FLongLines = longLines;
    FAllSelected = false;
    if (changed) {
        ApplyWrap();
        PlaceBar();
    }
    if (!pieced) {
        std::string().swap(FText);
        FStart = FEnd = 0;
        Fill(*this, text);
        FLoading = false;
        return;
    }
    // What the document held before is not the new text's.
    setPlainText(QString());
    FEdited = false;
    FText.assign(text);
    FStart = FEnd = 0;
    FShift = 0;
    while ((FText.size() >> FShift) > std::size_t(INT_MAX / 2))
        ++FShift;
    FLoading = false;
    LoadPiece(0, 0);
}

void TMemoEdit::SetWordWrap(bool wrap) {
    FWrap = wrap;
    ApplyWrap();
}

void TMemoEdit::ApplyWrap() {
    const bool wrap = FWrap || (FPieced && FLongLines);
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // A pieced memo's own bar spans only its piece: the whole text's stands in its place.
    setVerticalScrollBarPolicy(FPieced ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TMemoEdit::ResetCaret() {
    if (FPieced && FStart > 0)
        LoadPiece(0, 0);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

std::size_t TMemoEdit::BytesBefore(int at) const {
    return Utf8Length(document()->toRawText(), at);
}

int TMemoEdit::CharAt(std::size_t at) const {
    if (at <= FStart)
        return 0;
    const std::size_t bytes = at - FStart;
    if (!FEdited)
        return Utf16Length(std::string_view(FText).substr(FStart, std::min(bytes, FEnd - FStart)));
    const std::string piece = PieceUtf8();
    return Utf16Length(std::string_view(piece).substr(0, std::min(bytes, piece.size())));
}

int TMemoEdit::ViewTop() const {
    return cursorForPosition(QPoint(0, 0)).position();
}

int TMemoEdit::ViewBottom() const {
    return cursorForPosition(QPoint(viewport()->width() - 1, viewport()->height() - 1)).position();
}

bool TMemoEdit::AllSelected() const {
    const QTextCursor cursor = textCursor();
    return FPieced && cursor.hasSelection() && cursor.selectionStart() == 0 &&
           cursor.selectionEnd() >= document()->characterCount() - 1;
}

void TMemoEdit::Commit() {
    if (!FEdited)
        return;
    const std::string piece = PieceUtf8();
    FText.replace(FStart, FEnd - FStart, piece);
    FEnd = FStart + piece.size();
    FEdited = false;
}

void TMemoEdit::LoadPiece(std::size_t around, std::size_t top) {
    const QTextCursor old = textCursor();
    const std::size_t anchor = FStart + BytesBefore(old.anchor());
    const std::size_t caret = FStart + BytesBefore(old.position());
    Commit();
    const std::string_view text = FText;
    // From the start of a line and to the end of one, unless a line is longer than half a
    // piece: then it is cut where a character starts.
    const std::size_t half = kPieceBytes / 2;
    around = std::min(around, text.size());
    std::size_t start = around > half ? around - half : 0;
    std::size_t end = std::min(start + kPieceBytes, text.size());
    // A whole piece near either end of the text too.
    start = end > kPieceBytes ? end - kPieceBytes : 0;
    if (start > 0) {
        const std::size_t from = start > half ? start - half : 0;
        const std::size_t newline = text.substr(from, start - from).rfind('\n');
        start = newline != std::string_view::npos ? from + newline + 1 : CharStart(text, start);
    }
    if (end < text.size()) {
        const std::size_t newline = text.substr(end, half).find('\n');
        end = newline != std::string_view::npos ? end + newline + 1 : CharStart(text, end);
    }
    FLoading = true;
    FStart = start;
    FEnd = std::max(start, end);
    Fill(*this, text.substr(FStart, FEnd - FStart));
    FEdited = false;
    FPieceChars = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(CharAt(anchor));
    cursor.setPosition(CharAt(caret), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ScrollTo(CharAt(top));
    FLoading = false;
    FAllSelected = AllSelected();
    UpdateBar();
}

void TMemoEdit::ScrollTo(int at) {
    // The bar of a wrapping document counts its lines on screen, not its blocks.
    const QTextBlock block = document()->findBlock(at);
    document()->documentLayout()->blockBoundingRect(block); // laid out, if it was not
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        line += layout->lineForTextPosition(at - block.position()).lineNumber();
    verticalScrollBar()->setValue(line);
}

void TMemoEdit::Follow() {
    // A selection being dragged holds the document's places until the button is let go.
    if (!FPieced || FLoading || FAllSelected || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const int chars = document()->characterCount() - 1;
    const int margin = chars / 4;
    const int top = ViewTop();
    const int bottom = ViewBottom();
    const bool early = FStart > 0 && top < margin;
    const bool late = FEnd < FText.size() && bottom > chars - margin;
    // A paste may have made the piece far larger than one.
    const bool large = std::size_t(chars) > 4 * kPieceBytes;
    if (early || late || large)
        LoadPiece(FStart + BytesBefore((top + bottom) / 2), FStart + BytesBefore(top));
}

void TMemoEdit::FollowLater() {
    // After the key, the wheel or the edit in hand has finished with the document.
    if (!FPieced || FFollowing)
        return;
    FFollowing = true;
    QTimer::singleShot(0, this, [this] {
        FFollowing = false;
        Follow();
    });
}

void TMemoEdit::UpdateBar() {
    if (!FPieced || FLoading || FBar->isSliderDown())
        return;
    const QString piece = document()->toRawText();
    const std::size_t top = Utf8Length(piece, ViewTop());
    const std::size_t bottom = Utf8Length(piece, ViewBottom());
    const std::size_t total = FText.size() - (FEnd - FStart) + Utf8Length(piece, piece.size());
    const std::size_t span = bottom > top ? bottom - top : 0;
    const int shown = std::max(1, int(span >> FShift));
    const QSignalBlocker block(FBar);
    FBar->setRange(0, int((total - std::min(total, span)) >> FShift));
    FBar->setPageStep(shown);
    FBar->setSingleStep(std::max(1, shown / 8));
    FBar->setValue(int((FStart + top) >> FShift));
}

void TMemoEdit::BarMoved(int value) {
    if (!FPieced || FLoading)
        return;
    const std::size_t target = std::size_t(value) << FShift;
    const int chars = document()->characterCount() - 1;
    const int at = CharAt(target);
    // Within the piece, away from an end that has more text beyond, the document scrolls.
    const bool inside = target >= FStart && (FStart == 0 || at >= chars / 4) &&
                        (FEnd >= FText.size() || at <= chars - chars / 4);
    if (inside)
        ScrollTo(at);
    else
        LoadPiece(target, target);
}

void TMemoEdit::ContentsChanged(int from, int removed) {
    if (FLoading || !FPieced)
        return;
    // The whole piece selected stood for the whole text: what replaces it replaces all.
    if (FAllSelected && from == 0 && removed >= FPieceChars) {
        FText.erase(FEnd);
        FText.erase(0, FStart);
        FEnd -= FStart;
        FStart = 0;
        document()->clearUndoRedoStacks();
    }
    FEdited = true;
    FPieceChars = document()->characterCount() - 1;
    UpdateBar();
    FollowLater();
}

void TMemoEdit::keyPressEvent(QKeyEvent* event) {
    // The document's start and end are the text's only once their piece is loaded.
    if (FPieced && event->matches(QKeySequence::MoveToStartOfDocument) && FStart > 0)
        LoadPiece(0, 0);
    else if (FPieced && event->matches(QKeySequence::MoveToEndOfDocument) && FEnd < FText.size())
        LoadPiece(FText.size(), FText.size());
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* TMemoEdit::createMimeDataFromSelection() const {
    if (!FAllSelected)
        return QPlainTextEdit::createMimeDataFromSelection();
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(TextUtf8()));
    return mime;
}

void TMemoEdit::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    FollowLater();
}

void TMemoEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceBar();
}

void TMemoEdit::PlaceBar() {
    const int width = FPieced ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    if (viewportMargins().right() != width)
        setViewportMargins(0, 0, width, 0);
    if (!FPieced) {
        FBar->hide();
        return;
    }
    const QRect view = viewport()->geometry();
    FBar->setGeometry(view.right() + 1, view.top(), width, view.height());
    FBar->show();
}

} // namespace lectorn
