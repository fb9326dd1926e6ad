#include "app/footnote_popup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace lectorn {
namespace {

// The pop-up's width: a comfortable measure of text, within the book's view and the screen.
constexpr int kMinWidth = 220;
constexpr int kMaxWidth = 560;
// Pixels between the link and the pop-up.
constexpr int kGap = 4;

} // namespace

TFootnotePopup::TFootnotePopup(ThtmlQuen& book)
    : QFrame(&book, Qt::Popup | Qt::FramelessWindowHint), FBook(book), FView(new ThtmlQuen(this)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAccessibleName(QStringLiteral("Note"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(FView);
    FView->SetBorderStyle(htNone);
    FView->SetScrollBars(ssVertical);
    FView->installEventFilter(this);
    FView->OnHotSpotClick = [this](const std::string& src, bool& handled) {
        handled = true;
        Follow(src, {});
    };
}

void TFootnotePopup::ShowNote(const TNoteClick& note) {
    FNote = note;
    FView->SetDefFontName(FBook.DefFontName());
    FView->SetDefPreFontName(FBook.DefPreFontName());
    FView->SetDefFontSize(FBook.DefFontSize());
    FView->SetDefFontColor(FBook.DefFontColor());
    FView->SetDefHotSpotColor(FBook.DefHotSpotColor());
    FView->SetDefBackground(FBook.DefBackground());
    FView->SetReaderStyle(FBook.ReaderStyle());
    FView->SetViewImages(FBook.ViewImages());
    // The book's own pictures (an EPUB's, a FictionBook's) come from where the book's do.
    FView->OnImageRequest = FBook.OnImageRequest;

    const QPoint at = note.LinkRect.isValid() ? note.LinkRect.bottomLeft() : QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(at);
    const QRect area = (screen ? screen : FBook.screen())->availableGeometry();
    const int width = std::clamp(FBook.width() * 2 / 3, std::min(kMinWidth, area.width()),
                                 std::min(kMaxWidth, area.width()));
    // Laid out at its width first, then as high as the note, within half the book's view.
    resize(width, 80);
    try {
        FView->LoadHtmlBuffer(note.Html);
    } catch (const std::exception&) {
        // A note that ends inside a comment shows what was read of it.
    }
    const int most = std::max(80, std::min(FBook.height() / 2, area.height() / 2));
    const int height = std::min(FView->DocHeight() + 2 * frameWidth() + 2, most);
    resize(width, height);

    const QRect link = note.LinkRect.isValid() ? note.LinkRect : QRect(at, QSize(1, 1));
    int x = std::clamp(link.left(), area.left(), std::max(area.left(), area.right() - width + 1));
    int y = link.bottom() + kGap;
    if (y + height > area.bottom() && link.top() - kGap - height >= area.top())
        y = link.top() - kGap - height;
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - height + 1));
    move(x, y);
    show();
    FView->setFocus(Qt::PopupFocusReason);
}

bool TFootnotePopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Follow(FNote.Url, FNote.Target);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFootnotePopup::Follow(const std::string& url, const std::string& target) {
    close();
    FBook.FollowLink(url, target);
}

TFootnotePopup* ShowNotesInPlace(ThtmlQuen& book) {
    auto* popup = new TFootnotePopup(book);
    book.OnNoteClick = [popup](const TNoteClick& note) { popup->ShowNote(note); };
    return popup;
}

} // namespace lectorn
