// Footnotes in place: a click on a link to a note shows the note in a pop-up over the page,
// beside the link, drawn by a view of its own whose links are followed in the book's view.
// Escape or a click outside closes it; Enter follows the note's link, as a click with Shift
// on the link does.
#pragma once

#include "viewer/html_viewer.h"

#include <QFrame>

namespace lectorn {

class TFootnotePopup : public QFrame {
public:
    // The pop-up of the book's view; it belongs to the view.
    explicit TFootnotePopup(ThtmlQuen& book);

    // Shows the note beside its link (below it, else above), the view's look copied, at most
    // half the book's view high: a longer note scrolls.
    void ShowNote(const TNoteClick& note);
    ThtmlQuen& NoteView() { return *FView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Closes the pop-up and follows a link in the book's view.
    void Follow(const std::string& url, const std::string& target);

    ThtmlQuen& FBook;
    ThtmlQuen* FView;
    TNoteClick FNote;
};

// From now on a click on a link to a note of the book's view shows the note in place.
TFootnotePopup* ShowNotesInPlace(ThtmlQuen& book);

} // namespace lectorn
