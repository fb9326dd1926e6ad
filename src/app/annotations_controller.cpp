/*
 * Ties the shown book's text to its stored annotations. BookShown reads the entries from the
 * store, finds them in the text with Place and keeps the results in FPlaced; Show turns that list
 * into the viewer's marks and the panel's rows, and hit tests, jumps and export read the same
 * list. An added or edited entry goes through Keep, which stores, saves, places and shows it;
 * Delete holds what it removes in FDeleted until UndoDelete passes it to Keep. The indexes in
 * FPlaced belong to one layout of the text, so BookShown has to run again after the text is laid
 * out anew.
 */
#include "app/annotations_controller.h"

#include "app/annotation_export.h"
#include "app/annotations_panel.h"
#include "app/book_info.h"
#include "app/comic_viewer_source.h"
#include "app/contents_panel.h"
#include "app/data_file.h"
#include "app/epub_viewer_source.h"
#include "app/main_window.h"
#include "platform/encoding.h"
#include "util/limits.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace lectorn {
namespace {

// Characters of a quote the panel shows.
constexpr std::size_t kListedQuote = 120;

// The first characters of a text and an ellipsis when it goes on, on one line.
std::string Shortened(const std::string& text, std::size_t chars) {
    // Counted and cut in code points, so a multi-byte UTF-8 character is not split. With chars =
    // 3, "ab\ncd" gives "ab " and the ellipsis, while a text of exactly 3 characters comes back
    // whole.
    std::u32string t = FromUtf8(text);
    std::replace_if(
        t.begin(), t.end(), [](char32_t c) { return c == U'\n' || c == U'\t'; }, U' ');
    if (t.size() <= chars)
        return ToUtf8(t);
    return ToUtf8(std::u32string_view(t).substr(0, chars)) + "…";
}

// Calls found(k) for each place k the needle occurs in the text, until it returns false.
// Horspool's skips, taken by a character's low byte: the skip a byte gives is the smallest of
// the characters that share it, so no place is passed over.
template <class Found>
void ForEachPlaceOf(std::u32string_view needle, std::u32string_view text, Found&& found) {
    // An empty needle must leave here: its skips would all be 0 and the search loop would not move
    // on.
    const std::size_t m = needle.size();
    if (m == 0 || m > text.size())
        return;
    std::array<std::size_t, 256> skip;
    skip.fill(m);
    // Later characters overwrite earlier ones with smaller skips. The needle's last character is
    // left out, as it would give a skip of 0. For "abca" the skips are a = 3, b = 2, c = 1 and 4
    // for other bytes.
    for (std::size_t i = 0; i + 1 < m; ++i)
        skip[needle[i] & 0xFF] = m - 1 - i;
    // The step depends only on the window's last character, matched or not, so overlapping places
    // are found too: "aa" occurs in "aaa" at 0 and at 1. Characters sharing a low byte share a
    // skip, hence the comparison of the full character.
    for (std::size_t at = 0; at + m <= text.size(); at += skip[text[at + m - 1] & 0xFF])
        if (text[at + m - 1] == needle[m - 1] && text.compare(at, m - 1, needle, 0, m - 1) == 0 &&
            !found(at))
            return;
}

// Shows a highlight's note as a tooltip while the mouse rests on it.
class TNoteTips : public QObject {
public:
    TNoteTips(QObject* parent, ThtmlQuen& viewer, const TAnnotationsController& notes)
        : QObject(parent), FViewer(viewer), FNotes(notes) {}

protected:
    // The cast of `watched` to a widget holds because the filter is installed on the viewer alone.
    // A tooltip event over a note ends here; others go on to the viewer.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (const auto* placed = FNotes.NoteAt(FViewer.IndexAtScreenPoint(help->globalPos()))) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(placed->Entry.Note),
                                   static_cast<QWidget*>(watched));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ThtmlQuen& FViewer;
    const TAnnotationsController& FNotes;
};

} // namespace

// Reads no entries yet; that is left to BookShown. The window's menus, ContentsItem, Exit1,
// PopupMenu and Viewer must already exist, since the body uses them.
TAnnotationsController::TAnnotationsController(TForm1& window, const std::string& fileName)
    : QObject(&window), FWindow(window), FStore(fileName) {
    FStore.OnProblem = [this](const std::string& message) { FWindow.ShowError(message); };
    // An accepted empty text is still a value, so clearing a note is told apart from cancelling
    // the editor.
    EditText = [this](const std::string& title, const std::string& text) {
        TNoteEditor editor(&FWindow, title, text);
        return editor.exec() == QDialog::Accepted ? std::optional(editor.Text()) : std::nullopt;
    };
    ChooseExportFile = [this](const std::string& proposal) {
        QString filter;
        const QString file = QFileDialog::getSaveFileName(
            &FWindow, "Export Annotations", QString::fromStdString(proposal),
            "Markdown (*.md);;HTML (*.html *.htm)", &filter);
        return file.isEmpty() ? std::nullopt
                              : std::optional(std::pair(file.toStdString(), filter.toStdString()));
    };
    // The handler is copied into the connection, so it may be a temporary. The action is returned
    // so that it can be created, wired and stored in one expression.
    auto guarded = [this](QAction* a, const std::function<void()>& handler) {
        connect(a, &QAction::triggered, this, [this, handler] { FWindow.Guard(handler); });
        return a;
    };

    Panel = new TAnnotationsPanel(&FWindow);
    FWindow.addDockWidget(Qt::RightDockWidgetArea, Panel);
    Panel->hide();
    Panel->OnJump = [this](const std::string& id) { JumpTo(id); };
    Panel->OnEdit = [this](const std::string& id) { FWindow.Guard([this, id] { Edit(id); }); };
    Panel->OnDelete = [this](const std::string& id) { Delete(id); };
    // Another window may have changed them meanwhile.
    connect(Panel, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            BookShown();
    });
    AnnotationsItem = Panel->toggleViewAction();
    AnnotationsItem->setText("&Annotations");
    AnnotationsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Below Contents.
    const QList<QAction*> view = FWindow.View1->actions();
    // When Contents is the last action, value() gives null and insertAction appends. Were it not
    // in the menu, indexOf's -1 would lead to the first place.
    FWindow.View1->insertAction(view.value(view.indexOf(FWindow.ContentsItem) + 1),
                                AnnotationsItem);

    QAction* exit = FWindow.Exit1;
    AddBookmarkItem = guarded(new QAction("Add &Bookmark", this), [this] { AddBookmark(); });
    AddBookmarkItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    ExportItem = guarded(new QAction("&Export Annotations…", this), [this] { Export(); });
    // Both insertions go before Exit, so the order becomes Add Bookmark, Export, separator, Exit.
    FWindow.File1->insertActions(exit, {AddBookmarkItem, ExportItem});
    FWindow.File1->insertSeparator(exit);

    UndoDeleteItem = guarded(new QAction("&Undo Delete", this), [this] { UndoDelete(); });
    UndoDeleteItem->setShortcut(QKeySequence::Undo);
    // Enabled exactly while FDeleted holds something; Delete and UndoDelete keep the two in step.
    UndoDeleteItem->setEnabled(false);
    FWindow.Edit2->addSeparator();
    FWindow.Edit2->addAction(UndoDeleteItem);
    HighlightItem = guarded(new QAction("&Highlight", this), [this] { Highlight({}, false); });
    HighlightItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    FWindow.Edit2->addAction(HighlightItem);

    // The context menu: a colour for the selection, or a note with it.
    QMenu* popup = FWindow.PopupMenu;
    // The insertions below go before this same action, so they appear in the order of the calls.
    // In an empty menu it is null, and they are appended instead.
    QAction* first = popup->actions().value(0);
    HighlightMenu = new QMenu("&Highlight", popup);
    for (const THighlightColour& c : HighlightColours())
        guarded(HighlightMenu->addAction(c.Caption),
                [this, name = std::string(c.Name)] { Highlight(name, false); });
    HighlightNoteItem =
        guarded(new QAction("Highlight with &Note…", popup), [this] { Highlight({}, true); });
    // On a highlight: its note, or the highlight itself, away.
    auto* editNote = guarded(new QAction("&Edit Note…", popup), [this] {
        // Looked up again by index when chosen: a pointer kept from aboutToShow would dangle if
        // FPlaced were rebuilt meanwhile.
        if (const TPlaced* p = HighlightAt(FMenuIndex))
            Edit(p->Entry.Id);
    });
    auto* remove = guarded(new QAction("&Remove Highlight", popup), [this] {
        if (const TPlaced* p = HighlightAt(FMenuIndex))
            Delete(p->Entry.Id);
    });
    popup->insertMenu(first, HighlightMenu);
    popup->insertActions(first, {HighlightNoteItem, editNote, remove});
    popup->insertSeparator(first);
    connect(popup, &QMenu::aboutToShow, this, [this, editNote, remove] {
        const bool selected = FWindow.Viewer->SelectionLength() > 0 && !Book().empty();
        HighlightMenu->setEnabled(selected);
        HighlightNoteItem->setEnabled(selected);
        // The pointer is where the click was (the menu is not placed yet).
        FMenuIndex = FWindow.Viewer->IndexAtScreenPoint(QCursor::pos());
        const bool on = HighlightAt(FMenuIndex) != nullptr;
        editNote->setVisible(on);
        remove->setVisible(on);
    });

    // The page's tooltip events the page leaves alone reach the viewer.
    FWindow.Viewer->installEventFilter(new TNoteTips(this, *FWindow.Viewer, *this));
}

TAnnotationsController::~TAnnotationsController() = default;

// The key is the viewer's file name. Callers take an empty key as "nothing to annotate here",
// which also covers images, a part shown by Epub and a book shown by Comic.
std::string TAnnotationsController::Book() const {
    const ThtmlQuen& v = *FWindow.Viewer;
    if (v.CurrentFileName().empty() || v.DocKind() == dkImage || FWindow.Epub->ShowsPart() ||
        FWindow.Comic->ShowsBook())
        return {};
    return v.CurrentFileName();
}

// Expects 0 <= from <= to <= IndexCount(); only the context is clamped to the ends of the book. At
// from = 10 the prefix is [0, 10), not [-22, 10).
TAnnotationAnchor TAnnotationsController::AnchorOf(int from, int to) const {
    const ThtmlQuen& v = *FWindow.Viewer;
    const int count = v.IndexCount();
    // Cut before anything is read, so Length, Exact and Suffix all refer to the shortened range.
    to = std::min(to, from + kMaxAnnotationChars);
    TAnnotationAnchor a;
    a.Index = from;
    a.Length = to - from;
    a.Spine = FWindow.Epub->SpinePlaceOf(from);
    a.Exact = ToUtf8(v.TextOf(from, to));
    a.Prefix = ToUtf8(v.TextOf(std::max(from - kQuoteContext, 0), from));
    a.Suffix = ToUtf8(v.TextOf(to, std::min(to + kQuoteContext, count)));
    return a;
}

// Tries the old place first and searches for the quote only when the text there differs. A spine
// place that still resolves overrides the whole-book index, which shifts when earlier parts change
// length.
std::optional<TQuoteHit> TAnnotationsController::Place(const TAnnotationAnchor& anchor) {
    ThtmlQuen& v = *FWindow.Viewer;
    const int count = v.IndexCount();
    int at = anchor.Index;
    if (anchor.Spine)
        if (const auto index = FWindow.Epub->IndexOf(*anchor.Spine))
            at = *index;
    const std::u32string exact = FromUtf8(anchor.Exact);
    // This test comes before the one for an empty quote, so an entry without quoted text can still
    // be kept at its old place; it has nothing to be searched by.
    if (at >= 0 && at + anchor.Length <= count && v.TextOf(at, at + anchor.Length) == exact)
        return TQuoteHit{at, at + anchor.Length};
    if (exact.empty())
        return std::nullopt;
    // The text changed: the quote is looked for as it was written, in the book's text read
    // once for all the entries of this showing, and the best placed of its occurrences wins.
    if (!FText)
        FText = v.IndexedTextOf(0, count);
    const std::u32string& chars = FText->Chars;
    const std::vector<int>& indexes = FText->Indexes;
    std::vector<TQuoteHit> hits;
    // Hits come in text order, so when the limit is reached it is the later occurrences that are
    // not considered.
    ForEachPlaceOf(exact, chars, [&](std::size_t k) {
        // Indexes[k] is the cursor index of Chars[k], and the indexes may have gaps. A
        // three-character quote found at k = 5, where the indexes are 9, 10 and 12, covers [9,
        // 13), so its end can't be taken as the start plus the quote's length.
        hits.push_back({indexes[k], indexes[k + exact.size() - 1] + 1});
        return hits.size() < std::size_t(kMaxQuoteHits);
    });
    // Nearness must be measured from the place the spine gave, not from the stored whole-book
    // index.
    TAnnotationAnchor near = anchor;
    near.Index = at;
    return BestQuoteHit(hits, near, [&](int from, int to) {
        // Turns cursor indexes back into positions in Chars, which needs Indexes in ascending
        // order. Indexes outside the book give a shorter or empty text, and searching for b from a
        // onwards keeps the length from going below zero.
        const auto a = std::lower_bound(indexes.begin(), indexes.end(), from);
        const auto b = std::lower_bound(a, indexes.end(), to);
        return chars.substr(std::size_t(a - indexes.begin()), std::size_t(b - a));
    });
}

void TAnnotationsController::BookShown() {
    // Keep may have left text here that was read for an earlier layout; its indexes would be wrong
    // for this one.
    FText.reset();
    FBook = Book();
    FPlaced.clear();
    std::vector<TAnnotation> entries =
        FBook.empty() ? std::vector<TAnnotation>() : FStore.Of(FBook);
    // Of gives the entries in the order of their places, so the first ones are kept. The rest stay
    // in the store but are not painted, listed or exported.
    if (entries.size() > std::size_t(kMaxBookAnnotations)) {
        FWindow.Panel1->setText(QString("Only the first %1 of this book's %2 annotations are shown")
                                    .arg(kMaxBookAnnotations)
                                    .arg(entries.size()));
        entries.resize(std::size_t(kMaxBookAnnotations));
    }
    for (TAnnotation& a : entries) {
        // Placed before the entry is moved into the list, since Place reads its anchor.
        const std::optional<TQuoteHit> at = Place(a.Anchor);
        FPlaced.push_back({std::move(a), at});
    }
    FText.reset(); // a book's worth of text, not kept once every entry is placed
    Sort();
    Show();
}

// Found entries come first by their present place, the others by their old index. Entries found at
// 50 and 20 and a lost one of old index 10 end up as 20, 50, lost. The order also decides which of
// two overlapping highlights HighlightAt returns.
void TAnnotationsController::Sort() {
    std::stable_sort(FPlaced.begin(), FPlaced.end(), [](const TPlaced& a, const TPlaced& b) {
        if (a.At.has_value() != b.At.has_value())
            return a.At.has_value();
        return a.At ? a.At->From < b.At->From : a.Entry.Anchor.Index < b.Entry.Anchor.Index;
    });
}

std::string TAnnotationsController::ChapterOf(int index) const {
    // The nearest heading at or before the place, as the contents panel marks it.
    const THeading* best = nullptr;
    // Looks through all headings, so they need not be sorted. With >= the later of two at the same
    // index wins: for headings at 0, 100 and 100, index 150 takes the third. A place before the
    // first heading gets an empty name.
    for (const THeading& h : FWindow.Contents->Headings())
        if (h.Index <= index && (!best || h.Index >= best->Index))
            best = &h;
    return best ? best->Text : std::string();
}

void TAnnotationsController::Show() {
    ThtmlQuen& v = *FWindow.Viewer;
    std::vector<TTextMark> marks;
    std::vector<TPanelEntry> list;
    // At least 1, as the percentage below divides by it.
    const int count = std::max(v.IndexCount(), 1);
    for (const TPlaced& p : FPlaced) {
        const TAnnotation& a = p.Entry;
        const bool bookmark = a.Kind == TAnnotationKind::Bookmark;
        // Bookmarks and lost highlights are listed but not painted. The paint is worked out from
        // the viewer's present colours, so a change of colours needs another Show.
        if (p.At && !bookmark)
            marks.push_back({p.At->From, p.At->To,
                             HighlightPaint(a.Colour, v.DefBackground(), v.DefFontColor())});
        std::string text =
            bookmark ? "Bookmark: " + a.Name : "“" + Shortened(a.Anchor.Exact, kListedQuote) + "”";
        if (!a.Note.empty())
            text += "\n" + Shortened(a.Note, kListedQuote);
        // The percentage is rounded down, index 12 of 80 giving 15 %. The product is taken in 64
        // bits because an index above some 21 million times 100 no longer fits an int.
        if (p.At) {
            const std::string chapter = ChapterOf(p.At->From);
            text += "\n" + (chapter.empty() ? std::string() : chapter + " · ") +
                    std::to_string(std::int64_t(p.At->From) * 100 / count) + " %";
        } else {
            text += "\nnot found in this edition";
        }
        // The row's text has the note shortened; the whole note goes along as its tooltip.
        list.push_back({a.Id, text, a.Note});
    }
    v.SetMarks(TMarkLayer::Highlights, std::move(marks));
    Panel->SetEntries(std::move(list));
}

// The pointer leads into FPlaced and is good only until the list is changed or sorted.
TAnnotationsController::TPlaced* TAnnotationsController::Find(const std::string& id) {
    for (TPlaced& p : FPlaced)
        if (p.Entry.Id == id)
            return &p;
    return nullptr;
}

const TAnnotationsController::TPlaced* TAnnotationsController::HighlightAt(int index) const {
    if (index < 0)
        return nullptr;
    // The last one painted over the index is the one on top.
    const TPlaced* on = nullptr;
    // The end is exclusive: a highlight over [5, 8) answers for 5, 6 and 7. With [10, 30) and [20,
    // 25) both over index 22, the second is returned, being later in the sorted list.
    for (const TPlaced& p : FPlaced)
        if (p.At && p.Entry.Kind == TAnnotationKind::Highlight && p.At->From <= index &&
            index < p.At->To)
            on = &p;
    return on;
}

const TAnnotationsController::TPlaced* TAnnotationsController::NoteAt(int index) const {
    const TPlaced* p = HighlightAt(index);
    return p && !p->Entry.Note.empty() ? p : nullptr;
}

void TAnnotationsController::Keep(TAnnotation entry) {
    // Put may give the entry its id and times, so the returned copy is the one to go on with; Find
    // below needs that id.
    entry = FStore.Put(std::move(entry));
    FStore.Save();
    // An undone deletion may belong to a book shown earlier. It is stored all the same, but has no
    // place in the present text.
    if (entry.Book != FBook)
        return;
    const std::optional<TQuoteHit> at = Place(entry.Anchor);
    // `at` was computed beforehand because either branch moves the entry away. An edited entry
    // takes its old slot, a new one is appended, and Sort puts both in order.
    if (TPlaced* p = Find(entry.Id))
        *p = {std::move(entry), at};
    else
        FPlaced.push_back({std::move(entry), at});
    Sort();
    Show();
}

void TAnnotationsController::AddBookmark() {
    const std::string book = Book();
    ThtmlQuen& v = *FWindow.Viewer;
    const TReadingPlace place = v.ReadingPlace();
    if (book.empty() || !place.Valid())
        return;
    TAnnotation a;
    a.Book = book;
    a.Kind = TAnnotationKind::Bookmark;
    // A bookmark quotes up to kQuoteContext characters from its place on, fewer at the end of the
    // book, so that it can be found again like a highlight.
    a.Anchor = AnchorOf(place.Index, std::min(place.Index + kQuoteContext, v.IndexCount()));
    a.Name = ChapterOf(place.Index);
    if (a.Name.empty())
        a.Name = Shortened(a.Anchor.Exact, kQuoteContext);
    Keep(std::move(a));
    FWindow.Panel1->setText("Bookmark added");
}

bool TAnnotationsController::Highlight(const std::string& colour, bool withNote) {
    ThtmlQuen& v = *FWindow.Viewer;
    // Taken before the note is asked for, so the highlight covers what was selected when the
    // command was given.
    const ThtmlQuen::TSelection sel = v.Selection();
    const std::string book = Book();
    if (book.empty() || sel.From >= sel.To) {
        FWindow.Panel1->setText("Select some text to highlight");
        return false;
    }
    TAnnotation a;
    if (withNote) {
        const std::optional<std::string> note = EditText("Note", "");
        if (!note)
            return false;
        a.Note = *note;
    }
    // Remembered only once the note is accepted; cancelling leaves the last colour as it was.
    if (!colour.empty())
        FLastColour = colour;
    a.Book = book;
    a.Kind = TAnnotationKind::Highlight;
    a.Colour = FLastColour;
    a.Anchor = AnchorOf(sel.From, sel.To);
    // The highlight shows at once, not under the selection.
    v.SetSelection(sel.To, sel.To);
    Keep(std::move(a));
    return true;
}

void TAnnotationsController::JumpTo(const std::string& id) {
    const TPlaced* p = Find(id);
    // An entry not found in this edition is still listed, but there is nowhere to jump to.
    if (!p || !p->At)
        return;
    ThtmlQuen& v = *FWindow.Viewer;
    v.SetReadingPlace({p->At->From, 0});
    v.SetCaretIndex(p->At->From);
    FWindow.ShowProgress();
}

void TAnnotationsController::Edit(const std::string& id) {
    const TPlaced* p = Find(id);
    if (!p)
        return;
    // A copy, because the editor runs an event loop in which FPlaced may be rebuilt, leaving `p`
    // dangling. `text` refers into this copy.
    TAnnotation a = p->Entry;
    const bool bookmark = a.Kind == TAnnotationKind::Bookmark;
    std::string& text = bookmark ? a.Name : a.Note;
    const std::optional<std::string> edited = EditText(bookmark ? "Rename Bookmark" : "Note", text);
    // An unchanged text is not stored, so the entry's modification time stays as it was.
    if (!edited || *edited == text)
        return;
    text = *edited;
    Keep(std::move(a));
}

// `id` may refer to the string inside the entry itself, as it does from the context menu, so it
// must not be read once the entry has been moved or erased.
void TAnnotationsController::Delete(const std::string& id) {
    const auto it = std::find_if(FPlaced.begin(), FPlaced.end(),
                                 [&](const TPlaced& p) { return p.Entry.Id == id; });
    if (it == FPlaced.end())
        return;
    // Must come before the move into FDeleted, which empties the entry. Erasing keeps the
    // remaining order, so no Sort is needed.
    FStore.Remove(it->Entry);
    FStore.Save();
    FDeleted.push_back(std::move(it->Entry));
    FPlaced.erase(it);
    UndoDeleteItem->setEnabled(true);
    Show();
    FWindow.Panel1->setText("Deleted: Ctrl+Z brings it back");
}

void TAnnotationsController::UndoDelete() {
    if (FDeleted.empty())
        return;
    // The latest deletion comes back first: after deleting A, then B, undo returns B. The entry
    // still carries its id, so Put replaces the tombstone instead of adding a second entry.
    TAnnotation a = std::move(FDeleted.back());
    FDeleted.pop_back();
    UndoDeleteItem->setEnabled(!FDeleted.empty());
    Keep(std::move(a));
}

void TAnnotationsController::Export() {
    if (Book().empty() || FPlaced.empty()) {
        FWindow.ShowInformation("This book has no annotations to export.");
        return;
    }
    const QFileInfo book(QString::fromStdString(Book()));
    // For "/books/Emma.v2.epub" this proposes "/books/Emma.v2 annotations.md"; only the last
    // suffix is dropped.
    const std::string proposal =
        (book.absolutePath() + "/" + book.completeBaseName() + " annotations.md").toStdString();
    const auto chosen = ChooseExportFile(proposal);
    if (!chosen)
        return;
    auto [file, filter] = *chosen;
    const bool html = ExportFormatOf(file, filter) == TExportFormat::Html;
    // Only a name without a suffix gets one: "notes" exported as HTML becomes "notes.html", while
    // "notes.txt" keeps its name.
    if (QFileInfo(QString::fromStdString(file)).suffix().isEmpty())
        file += html ? ".html" : ".md";
    if (ExportTo(file, html))
        FWindow.Panel1->setText(QString::fromStdString("Annotations exported to " + file));
}

bool TAnnotationsController::ExportTo(const std::string& fileName, bool html) {
    TExportBook out;
    out.Title = FWindow.Viewer->Title();
    if (out.Title.empty())
        out.Title = QFileInfo(QString::fromStdString(FBook)).completeBaseName().toStdString();
    // The author is found by the label's text, so renaming that label would silently leave the
    // author out of exports.
    for (int i = 0; i < TBookInfo::kDetailCount; ++i)
        if (std::string_view(TBookInfo::Label(i)) == "Author")
            out.Author = FWindow.BookInfo->Value(i);
    for (const TPlaced& p : FPlaced) {
        const TAnnotation& a = p.Entry;
        // Filled by position, so the values must follow the order of the export entry's members.
        // Lost entries are exported too, with a phrase in place of the chapter and a false last
        // value.
        out.Entries.push_back({p.At ? ChapterOf(p.At->From) : "Not found in this edition", a.Kind,
                               a.Anchor.Exact, a.Name, a.Note, a.Colour, a.Created,
                               p.At.has_value()});
    }
    const std::string text = html ? AnnotationsHtml(out) : AnnotationsMarkdown(out);
    std::string reason;
    if (WriteDataFile(fileName, text, &reason))
        return true;
    FWindow.ShowError("Could not export annotations to " + fileName + ": " + reason);
    return false;
}

} // namespace lectorn
