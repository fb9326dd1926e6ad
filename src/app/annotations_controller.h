// The main window's bookmarks, highlights and notes: the commands (Books ▸ Add Bookmark,
// highlight colours in the context menu, Ctrl+H, View ▸ Annotations, Books ▸ Export
// Annotations…, undoing a deletion), the shown book's entries found in its text and painted
// under it, the notes shown on hovering, and the panel that lists them.
#pragma once

#include "app/annotations.h"
#include "viewer/html_viewer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace lectorn {

class TForm1;
class TAnnotationsPanel;

class TAnnotationsController : public QObject {
public:
    // The window's menus gain the commands; entries are kept in fileName.
    TAnnotationsController(TForm1& window, const std::string& fileName);
    ~TAnnotationsController() override;

    // A book was shown or laid out anew (a reload, other styles): its entries are read again,
    // found in its text (by their quotes where the text at their places changed) and painted.
    void BookShown();
    // Bookmarks the place at the top of the view, named after the nearest heading before it.
    void AddBookmark();
    // Highlights the selection in a colour (the last one used when empty), asking for a note
    // first when withNote; false when nothing is selected or the note was not given.
    bool Highlight(const std::string& colour, bool withNote);
    void JumpTo(const std::string& id);
    // Renames a bookmark, or edits a highlight's note.
    void Edit(const std::string& id);
    void Delete(const std::string& id);
    // Brings back the entry deleted last.
    void UndoDelete();
    // Writes the shown book's entries to a file the reader chooses.
    void Export();
    // Writes them to a file as Markdown or HTML; false after telling the reader why not.
    bool ExportTo(const std::string& fileName, bool html);

    // An entry of the shown book and where it stands in the text now; none when its quote is
    // not found in this edition.
    struct TPlaced {
        TAnnotation Entry;
        std::optional<TQuoteHit> At;
    };
    // In book order, those not found last.
    const std::vector<TPlaced>& Entries() const { return FPlaced; }
    TAnnotations& Store() { return FStore; }
    // The highlight at a cursor index (the one on top), and the same when it has a note.
    const TPlaced* HighlightAt(int index) const;
    const TPlaced* NoteAt(int index) const;

    TAnnotationsPanel* Panel;
    QMenu* HighlightMenu;
    QAction *AddBookmarkItem, *HighlightItem, *HighlightNoteItem, *AnnotationsItem, *ExportItem,
        *UndoDeleteItem;
    // Asks for a text (a note, a bookmark's name); none when the reader cancels. The default
    // shows a small editor.
    std::function<std::optional<std::string>(const std::string& title, const std::string& text)>
        EditText;
    // Asks where to export: a file name and the chosen filter; none when cancelled.
    std::function<std::optional<std::pair<std::string, std::string>>(const std::string& proposal)>
        ChooseExportFile;

private:
    // The shown book's key; empty when what is shown takes no annotations.
    std::string Book() const;
    // The anchor of cursor indexes [from, to) of the shown book.
    TAnnotationAnchor AnchorOf(int from, int to) const;
    std::optional<TQuoteHit> Place(const TAnnotationAnchor& anchor);
    // Keeps an entry changed by the reader: stored, saved, placed and shown.
    void Keep(TAnnotation entry);
    void Sort();
    // The marks and the panel from the placed entries.
    void Show();
    std::string ChapterOf(int index) const;
    TPlaced* Find(const std::string& id);

    TForm1& FWindow;
    TAnnotations FStore;
    std::string FBook; // the book the entries are of
    std::vector<TPlaced> FPlaced;
    // The book's text, read when the first entry of a showing must be looked for by its quote.
    std::optional<ThtmlQuen::TIndexedText> FText;
    std::vector<TAnnotation> FDeleted; // for undo, the latest last
    std::string FLastColour = "yellow";
    int FMenuIndex = -1; // the cursor index the context menu was opened at
};

} // namespace lectorn
