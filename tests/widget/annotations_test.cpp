// Bookmarks, highlights and notes in the window: making them, the panel (jump, edit, delete,
// undo), painting and hovering, two windows' changes merged in one file, a damaged file kept,
// entries found again in a changed edition, and the export.
#include "app/annotation_export.h"
#include "app/annotations.h"
#include "app/annotations_controller.h"
#include "app/annotations_panel.h"
#include "app/main_window.h"
#include "app/schemes.h"
#include "book_window.h"
#include "full_disk.h"
#include "platform/encoding.h"
#include "process_state.h"
#include "testdata.h"
#include "util/limits.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lectorn {
namespace {

using test::Key;

// Several tests look for parts of this sentence, and the changed edition repeats some of its words
// in another sentence, so its wording matters to them.
const std::string kFirst = "It was a bright cold day in April, and the clocks were striking "
                           "thirteen.";
// The first sentence, with its full stop, is 16 characters long; the suffix check counts on that
// when it cuts this text at 16.
const std::string kSecond = "Call me Ishmael. Some years ago, never mind how long precisely, "
                            "I thought I would sail about a little.";

// The text given as before goes into the same paragraph as kFirst, ahead of it, so every character
// after it moves on by its length while the words themselves stay the same.
std::string BookHtml(const std::string& before = "") {
    std::string html = "<title>Two Chapters</title><meta name=author content=\"A. Writer\">"
                       "<h1>Chapter One</h1><p>" +
                       before + kFirst + "</p>";
    // The number makes each paragraph's text its own. A search for "Filler paragraph 3" also fits
    // 30 to 39, but the first occurrence is number 3.
    for (int i = 0; i < 40; ++i)
        html += "<p>Filler paragraph " + std::to_string(i) + " to give the book some length.";
    return html + "<h1>Chapter Two</h1><p>" + kSecond + "</p><p>The end.</p>";
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The callbacks given to each window write into this fixture, so a window must not outlive it.
// Messages and Asked gather over every window a test opens, which lets a test close one window,
// open another and still check both at the end.
class Annotations : public test::TFolderTest {
protected:
    // Builds a window on the settings file in config, so that its annotations land in the file
    // named by File(). The message and prompt callbacks are replaced before the window is shown
    // and before FormShow runs, so what those steps report is recorded instead of opening a dialog
    // that would wait for an answer.
    std::unique_ptr<TForm1> Window(const std::string& book) {
        auto w = std::make_unique<TForm1>(Path("config/lectorn.ini"), book,
                                          std::make_unique<test::TNoDesktop>());
        w->ShowError = [this](const std::string& m) { Messages.push_back("error " + m); };
        w->ShowInformation = [this](const std::string& m) { Messages.push_back("info " + m); };
        // Every question is answered with yes, so a confirmation cannot hold up a test.
        w->AskQuestion = [](const std::string&) { return true; };
        // Stands in for the text prompt: it notes the title and the text offered, then gives back
        // whatever Answer holds at that moment. Answer must therefore be set before the action
        // that prompts.
        w->Annotations->EditText = [this](const std::string& title, const std::string& text) {
            Asked.push_back(title + ": " + text);
            return Answer;
        };
        w->resize(700, 500);
        w->show();
        w->FormShow();
        return w;
    }
    // Selects the first occurrence of text in the book shown.
    static ThtmlQuen::TTextRange Select(TForm1& w, const std::string& text) {
        // The last argument limits the search to one hit. A missing text is reported with EXPECT,
        // because ASSERT cannot be used in a function that returns a value; the caller then goes
        // on with a default range.
        const auto found = w.Viewer->SearchAll(FromUtf8(text), {true, true}, 1);
        EXPECT_EQ(found.size(), 1u) << text;
        if (found.empty())
            return {};
        w.Viewer->SetSelection(found[0].From, found[0].To);
        return found[0];
    }
    // For tests that expect exactly one entry; another count is reported as a failure here. The
    // reference leads into the window's list, so fetch it again after an action that may change
    // the entries.
    static const TAnnotationsController::TPlaced& Only(TForm1& w) {
        EXPECT_EQ(w.Annotations->Entries().size(), 1u);
        return w.Annotations->Entries().front();
    }
    // Lies beside the settings file that Window() names. Tests open it with a store of their own
    // to see what has really been written.
    std::string File() const { return Path("config/annotations.json"); }

    // Messages start with "error " or "info " according to the callback used; Asked holds "title:
    // text" for each prompt.
    std::vector<std::string> Messages, Asked;
    // Without a value the prompt counts as cancelled, which is not the same as an empty text.
    std::optional<std::string> Answer;
};

TEST_F(Annotations, ABookmarkIsNamedAfterItsChapterRenamedAndKept) {
    const std::string book = Write("book.htm", BookHtml());
    {
        auto w = Window(book);
        const auto second = w->Viewer->SearchAll(U"Chapter Two", {true, true}, 1);
        ASSERT_EQ(second.size(), 1u);
        // Three characters into the heading, so the bookmark has to take its name from the chapter
        // around the reading place.
        w->Viewer->SetReadingPlace({second[0].From + 3, 0});
        Key(*w, Qt::Key_D, Qt::ControlModifier);
        const auto& b = Only(*w);
        EXPECT_EQ(b.Entry.Kind, TAnnotationKind::Bookmark);
        EXPECT_EQ(b.Entry.Name, "Chapter Two");
        // A second bookmark in the first chapter: many per book, listed in book order.
        w->Viewer->SetReadingPlace({0, 0});
        // Made second but placed at index 0, so it is listed first and the "Chapter Two" bookmark
        // moves to position 1. The rename below relies on that order.
        w->Annotations->AddBookmark();
        ASSERT_EQ(w->Annotations->Entries().size(), 2u);
        EXPECT_EQ(w->Annotations->Entries()[0].Entry.Name, "Chapter One");
        Answer = "Where Ishmael speaks";
        w->Annotations->Edit(w->Annotations->Entries()[1].Entry.Id);
        EXPECT_EQ(Asked, std::vector<std::string>{"Rename Bookmark: Chapter Two"});
    }
    // The first window is gone by now, so both bookmarks and the new name can only come from what
    // it saved.
    auto w = Window(book);
    ASSERT_EQ(w->Annotations->Entries().size(), 2u);
    EXPECT_EQ(w->Annotations->Entries()[1].Entry.Name, "Where Ishmael speaks");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(Annotations, AHighlightWithANoteIsPaintedAndItsNoteShowsOnHover) {
    const std::string book = Write("book.htm", BookHtml());
    auto w = Window(book);
    const auto range = Select(*w, "Call me Ishmael.");
    // Must be set before Highlight, whose second argument asks for a note and so calls the prompt.
    Answer = "The narrator names himself.";
    ASSERT_TRUE(w->Annotations->Highlight("green", true));
    const auto& h = Only(*w);
    EXPECT_EQ(h.Entry.Colour, "green");
    EXPECT_EQ(h.Entry.Note, *Answer);
    EXPECT_EQ(h.Entry.Anchor.Exact, "Call me Ishmael.");
    // The quote takes the first 16 characters of kSecond, so the suffix begins with " Some years
    // ago" and runs for at most kQuoteContext characters.
    EXPECT_EQ(h.Entry.Anchor.Suffix, kSecond.substr(16, kQuoteContext));
    ASSERT_TRUE(h.At);
    EXPECT_EQ(h.At->From, range.From);
    EXPECT_EQ(h.At->To, range.To);

    // Painted under the text in the colour made for the page, and nowhere else.
    w->Viewer->SetReadingPlace({range.From, 0});
    // Lets the scroll and the repaint take effect before the panel is grabbed and character
    // positions are read.
    QApplication::processEvents();
    QWidget* panel = TViewerProbe::Panel(*w->Viewer);
    // Counts the pixels that have exactly the highlight's colour. The colour is worked out again
    // at each call from the viewer's current background and text colours, so the same count can be
    // used after the scheme has changed.
    auto painted = [&] {
        const TColor paint =
            HighlightPaint("green", w->Viewer->DefBackground(), w->Viewer->DefFontColor());
        const QImage shot = panel->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == qRgb(GetRValue(paint), GetGValue(paint), GetBValue(paint));
        return n;
    };
    // A lower bound and not an exact count, since the letters drawn on top cover part of the area
    // and their shapes depend on the font.
    EXPECT_GT(painted(), 200);

    // Hovering the highlight shows its note; beside it, nothing.
    const QRect at = w->Viewer->CharacterScreenRect(range.From + 3);
    ASSERT_FALSE(at.isEmpty());
    // QHelpEvent takes the position in the widget first and the one on the screen second.
    // CharacterScreenRect gives screen coordinates, so the first has to be mapped back to the
    // panel.
    QHelpEvent hover(QEvent::ToolTip, panel->mapFromGlobal(at.center()), at.center());
    QApplication::sendEvent(panel, &hover);
    EXPECT_EQ(QToolTip::text().toStdString(), *Answer);
    EXPECT_EQ(w->Annotations->NoteAt(range.To + 5), nullptr);

    // Ctrl+H takes the last colour used, with no note asked for.
    Select(*w, "The end.");
    Key(*w, Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(w->Annotations->Entries().size(), 2u);
    EXPECT_EQ(w->Annotations->Entries()[1].Entry.Colour, "green");
    // Still the one prompt from the first highlight: the shortcut did not ask.
    EXPECT_EQ(Asked.size(), 1u);
    // Nothing selected: nothing to highlight. A note cancelled: no highlight either.
    EXPECT_FALSE(w->Annotations->Highlight("pink", false));
    Select(*w, "Filler paragraph 3");
    // Clears the answer so that the prompt counts as cancelled. The text stays selected, so the
    // refusal that follows comes from the cancelled note and not from an empty selection.
    Answer.reset();
    EXPECT_FALSE(w->Annotations->Highlight("pink", true));
    EXPECT_EQ(w->Annotations->Entries().size(), 2u);

    // A zoom, other colours and the book's styles off keep it on its words.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { w->Zoom(3); }, [&] { w->ApplyScheme(Schemes()[2]); },
             [&] { w->BookStyles->trigger(); }}) {
        // The changes add up: the colours change on the zoomed page, and the styles are switched
        // on top of both. The entry is fetched anew each time, because its range may have been
        // worked out again; the words in that range are what must stay the same, not the numbers.
        change();
        QApplication::processEvents();
        ASSERT_TRUE(w->Annotations->Entries()[0].At);
        const auto& [from, to] = *w->Annotations->Entries()[0].At;
        EXPECT_EQ(ToUtf8(w->Viewer->TextOf(from, to)), "Call me Ishmael.");
    }
    EXPECT_GT(painted(), 0) << "no highlight after a reload";
}

TEST_F(Annotations, AnEpubHighlightKeepsToItsWordsWithoutTheBooksStyles) {
    // A book of parts keeps its place as spine item and character; its styles off may move
    // the whole book's indexes, the words highlighted stay the ones found.
    LECTORN_NEEDS_TESTDATA();
    const std::string book = test::TestData("epub/moby-dick.epub");
    {
        auto w = Window(book);
        Select(*w, "Call me Ishmael. Some years ago");
        w->Annotations->Highlight("blue", false);
        // The anchor of a book made of parts names the part as well, here the chapter's entry
        // inside the EPUB.
        ASSERT_TRUE(Only(*w).Entry.Anchor.Spine);
        EXPECT_EQ(Only(*w).Entry.Anchor.Spine->Item, "OPS/chapter_001.xhtml");
        // Switching the styles and zooming lay the book out again while the window stays open; the
        // second window below then repeats the check from the saved entry.
        w->BookStyles->trigger();
        w->Zoom(-2);
        QApplication::processEvents();
        ASSERT_TRUE(Only(*w).At);
        EXPECT_EQ(ToUtf8(w->Viewer->TextOf(Only(*w).At->From, Only(*w).At->To)),
                  "Call me Ishmael. Some years ago");
    }
    auto w = Window(book);
    ASSERT_TRUE(Only(*w).At);
    EXPECT_EQ(ToUtf8(w->Viewer->TextOf(Only(*w).At->From, Only(*w).At->To)),
              "Call me Ishmael. Some years ago");
    EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(Annotations, ThePanelJumpsEditsDeletesAndUndoes) {
    const std::string book = Write("book.htm", BookHtml());
    auto w = Window(book);
    Select(*w, kFirst);
    w->Annotations->Highlight("blue", false);
    const auto second = Select(*w, "Call me Ishmael.");
    w->Annotations->Highlight("yellow", false);
    Key(*w, Qt::Key_B, Qt::ControlModifier);
    // A reference, as the same panel is used through the rest of the test; its list is looked at
    // anew after each change.
    TAnnotationsPanel& panel = *w->Annotations->Panel;
    ASSERT_TRUE(panel.isVisible());
    ASSERT_EQ(panel.List->count(), 2);
    // Row 1 is the later of the two highlights in the book. Its text must hold the quote in curly
    // quotation marks, the chapter followed by a middle dot, and the place as a percentage.
    const std::string listed = panel.List->item(1)->text().toStdString();
    EXPECT_NE(listed.find("“Call me Ishmael.”"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Chapter Two · "), std::string::npos) << listed;
    EXPECT_NE(listed.find(" %"), std::string::npos) << listed;

    // A click jumps there.
    w->Viewer->SetReadingPlace({0, 0});
    QTest::mouseClick(panel.List->viewport(), Qt::LeftButton, {},
                      panel.List->visualItemRect(panel.List->item(1)).center());
    // Index 0 was the starting place, so reaching the start of the quote shows that the click
    // moved the view.
    EXPECT_EQ(w->Viewer->ReadingPlace().Index, second.From);

    // Edit gives it a note.
    Answer = "First words.";
    // Edits the row that the click above made current; the button itself carries no entry.
    panel.EditButton->click();
    EXPECT_EQ(w->Annotations->Entries()[1].Entry.Note, "First words.");
    EXPECT_NE(panel.List->item(1)->text().toStdString().find("First words."), std::string::npos);

    // The Delete key takes it away; Ctrl+Z brings it back, note and all; it is in the file.
    panel.List->setCurrentRow(1);
    // The key goes to the list, so the list takes the focus and the row is made current first.
    panel.List->setFocus();
    QTest::keyClick(panel.List, Qt::Key_Delete);
    ASSERT_EQ(panel.List->count(), 1);
    // A new store reads the file from disk, which shows that the deletion was written at once and
    // not only taken out of the window's list.
    EXPECT_EQ(TAnnotations(File()).Of(book).size(), 1u);
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(panel.List->count(), 2);
    EXPECT_EQ(w->Annotations->Entries()[1].Entry.Note, "First words.");
    // One deletion was made and one taken back, so nothing is left to undo and the menu item is
    // disabled.
    EXPECT_FALSE(w->Annotations->UndoDeleteItem->isEnabled());
    EXPECT_EQ(TAnnotations(File()).Of(book).size(), 2u);
}

TEST_F(Annotations, TheContextMenuOnAHighlightEditsOrRemovesIt) {
    const std::string book = Write("book.htm", BookHtml());
    auto w = Window(book);
    const auto range = Select(*w, "Call me Ishmael.");
    w->Annotations->Highlight("pink", false);
    w->Viewer->SetReadingPlace({range.From, 0});
    QApplication::processEvents();
    QWidget* panel = TViewerProbe::Panel(*w->Viewer);
    // Finds a menu item by its exact text, including the ampersand and the ellipsis. A missing
    // item is reported and replaced by an empty action owned by the window, so that callers can
    // use the result without a null check.
    auto item = [&](const char* text) {
        for (QAction* a : w->PopupMenu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no item " << text;
        return new QAction(w.get());
    };
    // Right clicks on the highlight, then beside it: the menu offers what is under the pointer.
    struct TCase {
        int Index;
        bool On;
    } cases[] = {{range.From + 4, true}, {range.To + 20, false}};
    // Index 4 of the quote lies on the highlight; 20 characters past its end lies in the plain
    // text of the same paragraph.
    for (const TCase& c : cases) {
        const QPoint at = w->Viewer->CharacterScreenRect(c.Index).center();
        // Moves the real pointer as well, so that code asking for the cursor's position agrees
        // with the position in the simulated click.
        QCursor::setPos(at);
        // Starts as the opposite of what is expected. If the timer's function never runs, the
        // check after the click fails instead of passing by chance.
        bool shown = !c.On;
        // Queued before the click so that it runs while the menu is open. It must close the menu
        // at the end, or the menu would stay open with nobody to dismiss it.
        QTimer::singleShot(0, [&] {
            shown = item("&Edit Note…")->isVisible();
            EXPECT_EQ(item("&Remove Highlight")->isVisible(), shown);
            EXPECT_FALSE(item("Highlight with &Note…")->isEnabled()); // nothing selected
            if (shown) {
                Answer = "Added later.";
                item("&Edit Note…")->trigger();
            }
            w->PopupMenu->close();
        });
        QTest::mouseClick(panel, Qt::RightButton, {}, panel->mapFromGlobal(at));
        EXPECT_EQ(shown, c.On) << c.Index;
    }
    // The note was given in the first round; the second, beside the highlight, must have left it
    // alone.
    EXPECT_EQ(Only(*w).Entry.Note, "Added later.");
    QCursor::setPos(w->Viewer->CharacterScreenRect(range.From + 2).center());
    // The same order as above: queue the choice first, then click, and close the menu once the
    // item has been triggered.
    QTimer::singleShot(0, [&] {
        item("&Remove Highlight")->trigger();
        w->PopupMenu->close();
    });
    QTest::mouseClick(panel, Qt::RightButton, {}, panel->mapFromGlobal(QCursor::pos()));
    EXPECT_TRUE(w->Annotations->Entries().empty());
}

TEST_F(Annotations, TwoWindowsMergeTheirChangesAndLoseNone) {
    const std::string file = Path("annotations.json");
    // Two stores on one file act as two windows, each with its own copy of the entries in memory.
    TAnnotations a(file), b(file);
    auto entry = [](const std::string& book, const std::string& exact) {
        TAnnotation e;
        e.Book = book;
        e.Anchor.Exact = exact;
        e.Colour = "yellow";
        return e;
    };
    // Put returns the entry as stored. Its Id is what the checks below use to tell y from x, since
    // they do not count on the order of the entries.
    const TAnnotation x = a.Put(entry("one.htm", "x"));
    const TAnnotation y = b.Put(entry("one.htm", "y"));
    b.Put(entry("two.htm", "z"));
    ASSERT_TRUE(a.Save());
    // The second save must add to what the first one wrote and not replace it. Afterwards a, which
    // saved first, also sees y and z.
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(a.Of("one.htm").size(), 2u);
    EXPECT_EQ(a.Of("two.htm").size(), 1u);

    // One deletes x while the other gives y a note: both changes stay.
    a.Remove(x);
    // The removal has not been saved yet, so b still has both entries here and edits y without
    // knowing of it.
    const auto both = b.Of("one.htm");
    ASSERT_EQ(both.size(), 2u);
    TAnnotation noted = both[0].Id == y.Id ? both[0] : both[1];
    ASSERT_EQ(noted.Id, y.Id);
    noted.Note = "kept";
    b.Put(noted);
    ASSERT_TRUE(b.Save());
    // Saves after b, so writing a's own copy of y over the file would lose the note. The loop
    // below checks that both stores end up with the same single entry.
    ASSERT_TRUE(a.Save());
    for (TAnnotations* store : {&a, &b}) {
        const auto left = store->Of("one.htm");
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].Id, y.Id);
        EXPECT_EQ(left[0].Note, "kept");
    }
    // The deletion is a tombstone in the file, so a window that never saw x cannot revive it.
    EXPECT_NE(ReadAll(file).find("\"deleted\": true"), std::string::npos);
}

TEST_F(Annotations, ADamagedFileIsKeptAsideAndSaid) {
    const std::string file = Path("annotations.json");
    const std::string damaged = "{\"annotations\": [ {\"id\": \"1\", \"book\"";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the store reads it.
    std::ofstream(file) << damaged;
    TAnnotations store(file);
    std::vector<std::string> said;
    // Set before the first call to Of, as the damage has to be reported through it when the
    // entries are first wanted.
    store.OnProblem = [&](const std::string& m) { said.push_back(m); };
    EXPECT_TRUE(store.Of("book.htm").empty());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("damaged"), std::string::npos);
    // The copy must equal the damaged text byte for byte, so that whatever is in it can still be
    // recovered by hand.
    EXPECT_EQ(ReadAll(file + ".damaged"), damaged);
    TAnnotation e;
    e.Book = "book.htm";
    store.Put(e);
    // Saving starts a sound file under the old name. The copy set aside must stay as it was, and
    // the damage must not be reported a second time.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.Of("book.htm").size(), 1u);
    EXPECT_EQ(ReadAll(file + ".damaged"), damaged);
    EXPECT_EQ(said.size(), 1u);
}

TEST_F(Annotations, AChangedEditionFindsTheHighlightByItsQuoteAndKeepsOneItLost) {
    const std::string book = Write("book.htm", BookHtml());
    {
        auto w = Window(book);
        Select(*w, "the clocks were striking thirteen");
        Answer = "Ominous.";
        w->Annotations->Highlight("pink", true);
        Select(*w, "never mind how long precisely");
        w->Annotations->Highlight("blue", false);
        // From one paragraph into the next, and longer than a search's words.
        const auto from = Select(*w, "some length.").From;
        // Each Select also moves the selection, so only the ends of the two ranges are kept. From
        // "some length." in paragraph 0 through "Filler paragraph 9 " are 12 + 8 * 48 + 19 = 415
        // characters, not counting paragraph breaks.
        const auto to = Select(*w, "Filler paragraph 9 ").To;
        w->Viewer->SetSelection(from, to);
        w->Annotations->Highlight("green", false);
    }
    // The new edition has a sentence before the first, and lost the second's words.
    std::string edited = BookHtml("A new first sentence, and the clocks were striking nine. ");
    // 29 is the length of the phrase taken out. The sentence added in front moves all later text
    // by 57 characters and repeats "the clocks were striking" without "thirteen", so neither the
    // old index nor part of the quote is enough to find the first highlight.
    edited.replace(edited.find("never mind how long precisely"), 29, "no matter when");
    Write("book.htm", edited);
    auto w = Window(book);
    // In book order: the highlight in the first sentence, the long one over the filler paragraphs,
    // then the one whose words are gone.
    const auto& entries = w->Annotations->Entries();
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries[0].At);
    EXPECT_EQ(ToUtf8(w->Viewer->TextOf(entries[0].At->From, entries[0].At->To)),
              "the clocks were striking thirteen");
    EXPECT_EQ(entries[0].Entry.Note, "Ominous.");
    ASSERT_TRUE(entries[1].At);
    EXPECT_EQ(ToUtf8(w->Viewer->TextOf(entries[1].At->From, entries[1].At->To)),
              entries[1].Entry.Anchor.Exact);
    EXPECT_GT(entries[1].Entry.Anchor.Exact.size(), 255u);
    // An entry without a range stays in the list, where the panel says that it was not found.
    EXPECT_FALSE(entries[2].At);
    const std::string listed = w->Annotations->Panel->List->item(2)->text().toStdString();
    EXPECT_NE(listed.find("not found in this edition"), std::string::npos) << listed;
    // Kept in the file, and in the export, however often the book is opened.
    w->Annotations->Store().Save();
    // Saving from a window that could not place the entry must not drop it from the file.
    EXPECT_EQ(TAnnotations(File()).Of(book).size(), 3u);
    ASSERT_TRUE(w->Annotations->ExportTo(Path("out.md"), false));
    EXPECT_NE(ReadAll(Path("out.md")).find("never mind how long precisely"), std::string::npos);
}

TEST_F(Annotations, AFileOfTooManyForABookShowsTheFirstAndKeepsTheRest) {
    // Entries whose text is nowhere, each a look through the whole book: a bounded number.
    const std::string book = Write("book.htm", BookHtml());
    std::string json = "{\"annotations\": [";
    // The loop runs up to and including the limit, which makes one entry too many. Each quotes
    // "zzz", which occurs nowhere in the book, so none of them can be placed.
    for (int i = 0; i <= kMaxBookAnnotations; ++i)
        json += std::string(i ? "," : "") + "{\"id\": \"" + std::to_string(i) + "\", \"book\": \"" +
                book + "\", \"index\": " + std::to_string(i) +
                ", \"length\": 3, \"exact\": \"zzz\", \"modified\": 1}";
    std::filesystem::create_directories(Path("config"));
    Write("config/annotations.json", json + "]}");
    auto w = Window(book);
    EXPECT_EQ(w->Annotations->Entries().size(), std::size_t(kMaxBookAnnotations));
    EXPECT_FALSE(w->Annotations->Entries().front().At);
    // The number is spelled out in this text, so a change to kMaxBookAnnotations has to be
    // followed here.
    EXPECT_NE(w->Panel1->text().toStdString().find("Only the first 2000"), std::string::npos);
    // Nothing is lost by showing fewer.
    w->Viewer->SetSelection(0, 4);
    w->Annotations->Highlight("green", false);
    // The limit plus one from the file, plus the highlight just made: the entry that was not shown
    // has been written back too.
    EXPECT_EQ(TAnnotations(File()).Of(book).size(), std::size_t(kMaxBookAnnotations) + 2);
}

TEST(QuoteHit, TheOccurrenceWhoseSurroundingsAgreeWinsThenTheNearest) {
    // "abc" at 0, 10 and 20 of a made text; the quote's context picks among them.
    const std::u32string text = U"xx abc yy zz abc qq xx abc yy";
    // Limits both ends to the text, since context may be asked for beyond it: a long prefix before
    // the hit at 3 would start below 0.
    auto textOf = [&](int from, int to) {
        from = std::clamp(from, 0, int(text.size()));
        to = std::clamp(to, from, int(text.size()));
        return text.substr(std::size_t(from), std::size_t(to - from));
    };
    // Ranges exclude their end: the three occurrences start at 3, 13 and 23 in this text.
    const std::vector<TQuoteHit> hits{{3, 6}, {13, 16}, {23, 26}};
    struct TCase {
        const char* Prefix;
        const char* Suffix;
        int Index;
        int Want;
    } cases[] = {
        {"zz ", " qq", 0, 13}, // the context agrees with the middle one only
        {"xx ", " yy", 0, 3},  // two agree: the nearer to the old place
        {"xx ", " yy", 30, 23},
        {"", "", 12, 13}, // no context: the nearest
    };
    // In the first case the context wins although 3 is nearer to the old index 0. In the next two,
    // 3 and 23 agree equally: from index 0 the distances are 3 and 23, from 30 they are 27 and 7.
    // In the last, index 12 is 9, 1 and 11 away, so 13 wins.
    for (const TCase& c : cases) {
        TAnnotationAnchor a;
        a.Exact = "abc";
        a.Prefix = c.Prefix;
        a.Suffix = c.Suffix;
        a.Index = c.Index;
        const auto hit = BestQuoteHit(hits, a, textOf);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->From, c.Want) << c.Prefix << "|" << c.Suffix << " near " << c.Index;
    }
    // With no occurrence at all the result is empty, not a default range.
    EXPECT_FALSE(BestQuoteHit({}, TAnnotationAnchor{}, textOf));
}

TEST(HighlightPaint, EveryColourKeepsTheTextReadableInEveryScheme) {
    for (const TScheme& scheme : Schemes())
        for (const THighlightColour& colour : HighlightColours()) {
            const TColor paint = HighlightPaint(colour.Name, scheme.Background, scheme.Text);
            // A contrast of 4.5 to 1 is the usual WCAG minimum for normal text. The check after it
            // keeps a highlight from being the page's own colour, which would be readable but
            // invisible.
            EXPECT_GE(ContrastRatio(paint, scheme.Text), 4.5) << scheme.Name << " " << colour.Name;
            EXPECT_NE(paint, scheme.Background) << scheme.Name << " " << colour.Name;
        }
}

TEST_F(Annotations, TheFileFollowsTheSettingsFolderElseTheDataFolder) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("cfg")));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Path("data")));
    // Settings in their standard folder put the annotations in the data folder; settings anywhere
    // else keep the two files side by side.
    EXPECT_EQ(AnnotationsFileName(Path("cfg/lectorn/lectorn.ini")),
              Path("data/lectorn/annotations.json"));
    EXPECT_EQ(AnnotationsFileName(Path("elsewhere/lectorn.ini")),
              Path("elsewhere/annotations.json"));
    // Later tests in the same process must not inherit these folders. The checks above use EXPECT,
    // so a failure still reaches these lines.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(Annotations, TheExportHasTheBookThenEachChapterWithItsEntries) {
    const std::string book = Write("book.htm", BookHtml());
    auto w = Window(book);
    w->Viewer->SetReadingPlace({0, 0});
    w->Annotations->AddBookmark();
    Select(*w, "Call me Ishmael.");
    Answer = "A <short> note\nover two lines";
    w->Annotations->Highlight("pink", true);
    w->Annotations->ChooseExportFile = [&](const std::string& proposal) {
        // The proposal lies beside the book and is made from its file name without the ending.
        EXPECT_EQ(proposal, Path("book annotations.md"));
        return std::optional(std::pair(Path("notes"), std::string("HTML (*.html *.htm)")));
    };
    // The chosen name has no ending, so the filter chosen with it decides both the format and the
    // ".html" added.
    w->Annotations->Export();
    const std::string html = ReadAll(Path("notes.html"));
    EXPECT_NE(html.find("<h1>Two Chapters</h1>"), std::string::npos) << html;
    // Markup characters in a note are escaped, and its line break becomes a tag, since HTML would
    // otherwise show it as a space.
    EXPECT_NE(html.find("A &lt;short&gt; note<br>over two lines"), std::string::npos) << html;

    ASSERT_TRUE(w->Annotations->ExportTo(Path("notes.md"), false));
    const std::string date = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    // In Markdown the quote follows "> ", the angle brackets of the note are escaped with
    // backslashes, and its line break stays as it is. Each entry ends with a line in italics
    // giving its kind and date.
    const std::string want = "# Two Chapters\n\nby A. Writer\n\n"
                             "## Chapter One\n\n- Bookmark: Chapter One\n\n*bookmark, " +
                             date +
                             "*\n\n"
                             "## Chapter Two\n\n> Call me Ishmael.\n\n"
                             "A \\<short\\> note\nover two lines\n\n*pink highlight, " +
                             date + "*\n\n";
    EXPECT_EQ(ReadAll(Path("notes.md")), want);
}

// The document's own walk, a character at a time: what TextOf must give, only faster.
std::u32string WalkedText(ThtmlQuen& v, int from, int to) {
    std::u32string text;
    // An index that has no character adds nothing, so a range that starts before the text or runs
    // past its end is walked without special cases.
    for (int i = from; i < to; ++i)
        if (const auto hit = TViewerProbe::Document(v).CharAtIndex(i))
            text += hit->Char;
    return text;
}

TEST(TextOf, GivesWhatTheDocumentGivesIndexByIndexInEveryKindOfBlock) {
    // Quotes are read with TextOf, whichever block (a table's cell, a list item, a line of
    // PRE, a caption) holds them.
    ThtmlQuen v;
    v.resize(600, 400);
    v.LoadHtmlBuffer("<h1>Head</h1><p>Before <b>bold</b> text.<table border=1><caption>Cap"
                     "</caption><tr><td>one<td>two<p>two b<tr><td colspan=2>three</table>"
                     "<ul><li>item<li>item two</ul><pre>pre line\nnext</pre><p>a<img "
                     "src=none.png alt=x>b<br>after the break<p>The end.");
    const int count = v.IndexCount();
    // Guards the loops below: a page that failed to load would have too few indexes for them to
    // prove much.
    ASSERT_GT(count, 40);
    // Starts two places before the first index and goes on to one past the last, and the longest
    // length reaches beyond the end from nearly every start. Both functions must agree there as
    // well.
    for (int from = -2; from <= count; ++from)
        for (const int length : {1, 7, count})
            ASSERT_EQ(ToUtf8(v.TextOf(from, from + length)),
                      ToUtf8(WalkedText(v, from, from + length)))
                << from << " " << length;
}

TEST(TextOf, GivesWhatTheDocumentGivesAcrossABook) {
    LECTORN_NEEDS_TESTDATA();
    ThtmlQuen v;
    v.resize(800, 600);
    v.LoadHtmlFile(test::TestData("books/moby-dick_2701-h.htm"));
    const int count = v.IndexCount();
    for (int i = 0; i < 40; ++i) {
        // Takes 40 evenly spaced places, so i = 20 starts halfway through the book. The product is
        // formed in 64 bits, because with i at 39 a count above about 55 million would not fit an
        // int.
        const int from = int(std::int64_t(count) * i / 40);
        ASSERT_EQ(ToUtf8(v.TextOf(from, from + 300)), ToUtf8(WalkedText(v, from, from + 300)))
            << from;
    }
}

TEST_F(Annotations, AnExportOntoAFullDiskLeavesNoFileAndSaysSo) {
    const std::string book = Write("book.htm", BookHtml());
    auto w = Window(book);
    Select(*w, "Call me Ishmael.");
    // A note of 20000 characters gives the export far more to write than a full disk can take.
    Answer = std::string(20000, 'n');
    w->Annotations->Highlight("pink", true);
    const std::string out = Path("out");
    std::filesystem::create_directories(out);
    if (!test::MountSmallTmpfs(out, "64k"))
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Declared only once the mount has succeeded, and run however the test ends, so that the
    // folder is free again when the fixture clears up.
    const test::TAtScopeExit unmount([&out] { ::umount(out.c_str()); });
    test::FillDisk(out + "/filler");
    EXPECT_FALSE(w->Annotations->ExportTo(out + "/notes.md", false));
    // Only the start of the message is compared, because the reason after the colon comes from the
    // system. The count of one also rules out the same failure being reported twice.
    const std::string said = "error Could not export annotations to " + out + "/notes.md: ";
    EXPECT_EQ(std::count_if(Messages.begin(), Messages.end(),
                            [&](const std::string& m) { return m.rfind(said, 0) == 0; }),
              1)
        << ::testing::PrintToString(Messages);
    // The filler was put there by the test itself; anything else in the folder would be the
    // remains of the failed export.
    for (const auto& e : std::filesystem::directory_iterator(out))
        EXPECT_EQ(e.path().filename(), "filler") << "a partial file is left";
}

} // namespace
} // namespace lectorn
