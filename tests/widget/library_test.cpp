// The library on the real window: a folder added and scanned, the books' facts, covers and
// progress, the filter, the orders, opening with Enter and a double-click, taking a book off,
// and the library's file (reloaded, damaged, unwritable).
#include "app/library_data.h"
#include "app/library_model.h"
#include "app/library_window.h"
#include "app/main_window.h"
#include "app/reading_places.h"
#include "book_window.h"
#include "testdata.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace lectorn {
namespace {

using TTitles = std::vector<std::string>;

// Every test gets six books in a temporary folder and a config folder beside them. Windows made by
// one test share that config folder, so a second window shows what the first one saved.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before anything can leave SetUp early: TearDown runs even then, and without a value
        // in FormerCache it would unset a variable that had been set.
        if (qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
            FormerCache = qgetenv("XDG_CACHE_HOME");
        LECTORN_NEEDS_TESTDATA();
        ASSERT_TRUE(Dir.isValid());
        // The covers go to a cache of the test's own, for this test only.
        qputenv("XDG_CACHE_HOME", Dir.filePath("cache").toUtf8());
        Books = Dir.filePath("books");
        ASSERT_TRUE(QDir().mkpath(Books + "/shelf/deep"));
        // These four, with zebra.html and plain.txt below, are the six books that kByTitle lists.
        for (const char* book : {"epub/moby-dick.epub", "formats/war-of-the-worlds.mobi",
                                 "formats/notes-sample.fb2", "formats/peter-rabbit-pictures.cbz"})
            ASSERT_TRUE(QFile::copy(QString::fromStdString(test::TestData(book)),
                                    Books + "/" + QFileInfo(book).fileName()));
        Write("shelf/deep/zebra.html", "<html><head><title>Zebra Stripes</title></head><body>"
                                       "<p>Black and white.</body></html>");
        Write("shelf/plain.txt", "Only words.\n");
        // Not books: left out.
        Write("shelf/readme.md", "# notes\n");
        Write("shelf/.txt", "a name that is all extension\n");
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit a cache
    // folder that is deleted with Dir. A variable that was unset is unset again, not left empty.
    void TearDown() override {
        if (FormerCache)
            qputenv("XDG_CACHE_HOME", *FormerCache);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    // The name is relative to Books and its folder must exist already, since a stream creates no
    // folders. The file is closed when the statement ends.
    void Write(const QString& name, const std::string& text) {
        std::ofstream(QDir(Books).filePath(name).toStdString()) << text;
    }
    QString Book(const QString& name) const { return QDir(Books).filePath(name); }
    std::string Config(const char* name) const {
        return Dir.filePath(QString("config/") + name).toStdString();
    }
    std::unique_ptr<TForm1> Window() {
        auto w = std::make_unique<TForm1>(Config("lectorn.ini"), "",
                                          std::make_unique<test::TNoDesktop>());
        // Errors are collected instead of shown, so no message box stops the test. The callback
        // refers to the fixture, which outlives the windows held by a test's body.
        w->ShowError = [this](const std::string& m) { Errors.push_back(m); };
        w->resize(800, 600);
        w->show();
        return w;
    }
    // Books ▸ Library, waiting for its scan.
    static TLibraryWindow& Open(TForm1& w) {
        w.LibraryItem->trigger();
        EXPECT_TRUE(w.Library && w.Library->isVisible());
        Settle(*w.Library);
        return *w.Library;
    }
    // The wait runs the event loop, which lets the scan's results arrive, for 20 seconds at most.
    // The last processEvents delivers what was still queued when the scan ended.
    static void Settle(TLibraryWindow& l) {
        QTRY_VERIFY_WITH_TIMEOUT(!l.Scanning(), 20000);
        QApplication::processEvents();
    }
    // Open has waited for the scan of the opening itself, so the second Settle waits for the one
    // the new folder starts. The folder dialog is replaced by a function that reads Books at the
    // click: a test that wants another folder sets Books first.
    TLibraryWindow& AddBooks(TForm1& w) {
        TLibraryWindow& l = Open(w);
        l.ChooseFolder = [this] { return Books; };
        QTest::mouseClick(l.AddFolderButton, Qt::LeftButton);
        Settle(l);
        return l;
    }
    // The titles in the order shown, the first `count` of them.
    static TTitles Shown(TLibraryWindow& l, int count = -1) {
        TTitles titles;
        // The default count of -1 never equals i, so all rows are taken. A count above the number
        // of rows gives just the rows there are.
        for (int i = 0; i < l.Order->rowCount() && i != count; ++i)
            titles.push_back(l.Order->index(i, 0).data().toString().toStdString());
        return titles;
    }
    // The index belongs to the sorted and filtered order, the one the view uses, so it is looked
    // up anew after the list changes. A missing title records a failure and gives an invalid
    // index, and the test goes on.
    static QModelIndex RowOf(TLibraryWindow& l, const QString& title) {
        for (int i = 0; i < l.Order->rowCount(); ++i)
            if (l.Order->index(i, 0).data().toString() == title)
                return l.Order->index(i, 0);
        ADD_FAILURE() << "no row " << title.toStdString();
        return {};
    }

    QTemporaryDir Dir;
    // No value means the variable was not set at all, which differs from set but empty.
    std::optional<QByteArray> FormerCache;
    QString Books;
    std::vector<std::string> Errors;
};

// Case doesn't count, so "plain" stands between "Notes" and "The", and a leading "The" is not
// skipped. The text file has no title of its own and goes by its file name.
const TTitles kByTitle = {"Moby-Dick",
                          "Notes on a Small River",
                          "plain",
                          "The Tale of Peter Rabbit",
                          "The War of the Worlds",
                          "Zebra Stripes"};

TEST_F(Library, AFolderAddedIsScannedForItsBooksWithTheirFactsAndCovers) {
    auto w = Window();
    EXPECT_EQ(w->LibraryItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(w->File1->actions().contains(w->LibraryItem));
    TLibraryWindow& l = AddBooks(*w);
    EXPECT_EQ(Shown(l), kByTitle);
    EXPECT_EQ(RowOf(l, "Moby-Dick").data(TLibraryModel::AuthorRole).toString(), "Herman Melville");
    EXPECT_EQ(RowOf(l, "Zebra Stripes").data(TLibraryModel::PathRole).toString(),
              Book("shelf/deep/zebra.html"));
    // readme.md and .txt lie in the scanned folders too but are not counted.
    EXPECT_EQ(l.Count->text(), "6 books");
    EXPECT_TRUE(l.Progress->isHidden());
    // The covers in sight are read in the background, and only those.
    l.View->viewport()->repaint();
    // The repaint above paints at once, so the wait can't end on a count that is zero merely
    // because nothing was painted yet.
    QTRY_COMPARE_WITH_TIMEOUT(l.Model->CoversPending(), 0, 20000);
    EXPECT_TRUE(l.Order->index(0, 0).data(TLibraryModel::HasCoverRole).toBool());
    EXPECT_TRUE(QDir(Dir.filePath("cache/lectorn/covers")).exists());
    // The folder and the facts read are kept beside the places.
    TLibraryData kept(Config("library"));
    // A separate TLibraryData reads the file again, so this checks what was written and not what
    // the window holds in memory.
    EXPECT_EQ(kept.Folders(), std::vector<std::string>{Books.toStdString()});
    const TLibraryBook* moby = kept.Find(Book("moby-dick.epub").toStdString());
    ASSERT_TRUE(moby && moby->Facts);
    EXPECT_EQ(moby->Facts->Title, "Moby-Dick");
}

TEST_F(Library, OnlyTheCoversInSightAreRead) {
    // A shelf of a hundred books, of which the window shows a few rows.
    const QString shelf = Dir.filePath("many");
    ASSERT_TRUE(QDir().mkpath(shelf));
    // Copies of one book under different names: the library lists by file, so they make a hundred
    // rows with the same title.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(QFile::copy(Book("notes-sample.fb2"), shelf + QString("/%1.fb2").arg(i)));
    // Set before AddBooks, whose folder chooser returns Books.
    Books = shelf;
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    ASSERT_EQ(l.Model->rowCount(), 100);
    l.resize(500, 400);
    l.View->viewport()->repaint();
    QTRY_COMPARE_WITH_TIMEOUT(l.Model->CoversPending(), 0, 20000);
    // Counts over the model and not the view, so a cover read for a row out of sight would be
    // counted as well.
    auto read = [&l] {
        int n = 0;
        for (int i = 0; i < l.Model->rowCount(); ++i)
            n += l.Model->index(i).data(TLibraryModel::HasCoverRole).toBool();
        return n;
    };
    const int first = read();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 20);
    // Scrolled to the end, the last ones come.
    l.View->scrollToBottom();
    l.View->viewport()->repaint();
    QTRY_COMPARE_WITH_TIMEOUT(l.Model->CoversPending(), 0, 20000);
    EXPECT_TRUE(l.Order->index(99, 0).data(TLibraryModel::HasCoverRole).toBool());
    // At most two screenfuls: if 6 covers were read at first, no more than 12 may be read now.
    // Reading all the rows passed over while scrolling would exceed that.
    EXPECT_LT(read(), 2 * first + 1);
}

TEST_F(Library, TheFilterNarrowsAsYouTypeByTitleAuthorOrFileName) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    struct TCase {
        const char* Typed;
        TTitles Shown;
    } cases[] = {
        {"the w", {"The War of the Worlds"}},  {"MELV", {"Moby-Dick"}}, // an author, in any case
        {"zebra.ht", {"Zebra Stripes"}},                                // a file name
        {"notes", {"Notes on a Small River"}}, {"nothing like it", {}}, {"", kByTitle},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Cleared each time, or the keys would be added to the text of the case before. The empty
        // case types nothing and must bring all the books back.
        l.Filter->clear();
        QTest::keyClicks(l.Filter, c.Typed);
        EXPECT_EQ(Shown(l), c.Shown);
    }
    // The last case left the filter empty, so "the" stands alone here. It matches the Tale and the
    // War.
    QTest::keyClicks(l.Filter, "the");
    EXPECT_EQ(l.Count->text(), "2 of 6 books");
}

TEST_F(Library, BooksSortByTitleAuthorLastReadAndProgress) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    l.hide();
    // Read two books, the first far into it; the war is read last.
    w->OpenAsWhatItIs(Book("moby-dick.epub").toStdString());
    // Three quarters of the way: with an IndexCount of 1000 the place is 750, shown as 75 percent.
    // The check below allows 2 either way, as the place may not fall exactly there.
    w->Viewer->SetReadingPlace({w->Viewer->IndexCount() * 3 / 4, 0});
    w->SavePlace();
    w->OpenAsWhatItIs(Book("war-of-the-worlds.mobi").toStdString());
    w->SavePlace();
    Open(*w);
    EXPECT_NEAR(RowOf(l, "Moby-Dick").data(TLibraryModel::PercentRole).toInt(), 75, 2);
    EXPECT_EQ(RowOf(l, "The War of the Worlds").data(TLibraryModel::PercentRole).toInt(), 0);
    // A book never read has -1, which keeps it apart from one opened and left at its start, which
    // has 0.
    EXPECT_EQ(RowOf(l, "Zebra Stripes").data(TLibraryModel::PercentRole).toInt(), -1);
    struct TCase {
        TLibraryWindow::TSortKey Key;
        TTitles First;
    } cases[] = {
        {TLibraryWindow::skTitle, kByTitle},
        // By the first author's last name (Melville, Potter, Tester, Wells); books without
        // authors last, by title.
        {TLibraryWindow::skAuthor,
         {"Moby-Dick", "The Tale of Peter Rabbit", "Notes on a Small River",
          "The War of the Worlds", "plain", "Zebra Stripes"}},
        {TLibraryWindow::skLastRead,
         {"The War of the Worlds", "Moby-Dick", "Notes on a Small River"}},
        {TLibraryWindow::skProgress,
         {"Moby-Dick", "The War of the Worlds", "Notes on a Small River"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Key));
        // The key's number is used as the index in the box, so the entries of the box must stand
        // in the order of TSortKey.
        l.Sort->setCurrentIndex(int(c.Key));
        // Only as many rows as First names are compared. For the last two orders the third row is
        // the first unread book: those without a date or progress follow the read ones, by title.
        EXPECT_EQ(Shown(l, int(c.First.size())), c.First);
    }
    // The progress is kept: another window shows it.
    auto again = Window();
    // The first window is still open, so the percentage can reach this one only through the saved
    // files.
    EXPECT_EQ(RowOf(Open(*again), "Moby-Dick").data(TLibraryModel::PercentRole),
              RowOf(l, "Moby-Dick").data(TLibraryModel::PercentRole));
}

TEST_F(Library, EnterAndADoubleClickOpenABookInTheWindow) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    // The keys act on the current row, so it is chosen first.
    l.View->setCurrentIndex(RowOf(l, "Notes on a Small River"));
    QTest::keyClick(l.View, Qt::Key_Return);
    EXPECT_FALSE(l.isVisible());
    EXPECT_EQ(w->Viewer->CurrentFileName(), Book("notes-sample.fb2").toStdString());
    EXPECT_NE(w->windowTitle().indexOf("Notes on a Small River"), -1)
        << w->windowTitle().toStdString();

    Open(*w);
    const QModelIndex zebra = RowOf(l, "Zebra Stripes");
    // A row outside the viewport has a rectangle outside it too, and the clicks would miss it.
    l.View->scrollTo(zebra);
    const QPoint at = l.View->visualRect(zebra).center();
    // A double-click begins with a plain click, so one is sent first; that alone must not be taken
    // for the opening.
    QTest::mouseClick(l.View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l.View->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->Viewer->CurrentFileName(), Book("shelf/deep/zebra.html").toStdString());

    // Enter in the filter opens the first book it shows.
    Open(*w);
    l.Filter->clear();
    // Only Moby-Dick has this author, so it is the first book shown without a row being chosen.
    QTest::keyClicks(l.Filter, "melville");
    QTest::keyClick(l.Filter, Qt::Key_Return);
    EXPECT_EQ(w->Viewer->CurrentFileName(), Book("moby-dick.epub").toStdString());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    // Escape puts it away.
    Open(*w);
    l.activateWindow();
    // Qt gives shortcuts to the active window only, so the key waits until this is it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
    QTest::keyClick(l.View, Qt::Key_Escape);
    EXPECT_FALSE(l.isVisible());
}

TEST_F(Library, DeleteTakesABookOffTheLibraryAndLeavesItsFile) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    l.View->setCurrentIndex(RowOf(l, "Moby-Dick"));
    QTest::keyClick(l.View, Qt::Key_Delete);
    // Moby-Dick is the first title in kByTitle, so the rest begins one further on.
    const TTitles rest(kByTitle.begin() + 1, kByTitle.end());
    EXPECT_EQ(Shown(l), rest);
    EXPECT_TRUE(QFile::exists(Book("moby-dick.epub")));
    // Nor does a rescan, or another window, bring it back.
    l.Rescan();
    Settle(l);
    EXPECT_EQ(Shown(l), rest);
    // This window starts from the saved files, so the removal has to be kept there and not just in
    // the first window's list.
    auto other = Window();
    EXPECT_EQ(Shown(Open(*other)), rest);
    // Read again, it is back.
    other->OpenAsWhatItIs(Book("moby-dick.epub").toStdString());
    // Taking a book off is not final: opening it and saving its place puts it on the list again,
    // although no folder was added anew.
    other->SavePlace();
    EXPECT_EQ(Shown(Open(*other)), kByTitle);
}

TEST_F(Library, AFolderRemovedTakesItsUnreadBooksAlong) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    // This book gets a saved place and so counts as read; the other five have none and go with the
    // folder.
    w->OpenAsWhatItIs(Book("notes-sample.fb2").toStdString());
    w->SavePlace();
    QMenu* menu = l.FoldersButton->menu();
    // The signal is sent by hand, as the menu's entries are brought up to date when it is about to
    // show. Popping it up for real would wait for a user.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Remove " + Books);
    menu->actions()[0]->trigger();
    Settle(l);
    EXPECT_EQ(Shown(l), TTitles{"Notes on a Small River"}); // read: still listed
    EXPECT_TRUE(QFile::exists(Book("moby-dick.epub")));
    EXPECT_TRUE(TLibraryData(Config("library")).Folders().empty());
    emit menu->aboutToShow();
    // With no folders left the menu still has an entry, but one that can't be chosen.
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

TEST_F(Library, TheListViewShowsTheSameBooksAndTheChoiceIsKept) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    QTest::mouseClick(l.ListToggle, Qt::LeftButton);
    EXPECT_EQ(l.View->viewMode(), QListView::ListMode);
    const QRect first = l.View->visualRect(l.Order->index(0, 0));
    const QRect second = l.View->visualRect(l.Order->index(1, 0));
    // QRect's bottom() is the last line inside it: a row from 0 with a height of 40 has bottom 39,
    // and the next row starts at 40.
    EXPECT_EQ(second.top(), first.bottom() + 1); // one book a row
    EXPECT_EQ(Shown(l), kByTitle);
    QTest::mouseClick(l.ListToggle, Qt::LeftButton);
    EXPECT_EQ(l.View->viewMode(), QListView::IconMode);
    EXPECT_EQ(l.View->visualRect(l.Order->index(1, 0)).top(),
              l.View->visualRect(l.Order->index(0, 0)).top()); // side by side
    // The order and the view chosen come back, in another window too.
    l.Sort->setCurrentIndex(TLibraryWindow::skAuthor);
    QTest::mouseClick(l.ListToggle, Qt::LeftButton);
    // Made while the first window is still open, so the choices must be written when they are made
    // and not only on closing.
    auto other = Window();
    TLibraryWindow& again = Open(*other);
    EXPECT_EQ(again.Sort->currentIndex(), TLibraryWindow::skAuthor);
    EXPECT_EQ(again.View->viewMode(), QListView::ListMode);
    EXPECT_EQ(Shown(again, 1), TTitles{"Moby-Dick"});
}

TEST_F(Library, AScanCanBeCancelled) {
    auto w = Window();
    TLibraryWindow& l = AddBooks(*w);
    l.Rescan();
    EXPECT_TRUE(l.Progress->isVisible());
    QTest::mouseClick(l.CancelButton, Qt::LeftButton);
    // No waiting in between: the click itself ends the scan as far as the window tells.
    EXPECT_FALSE(l.Scanning());
    EXPECT_FALSE(l.Progress->isVisible());
    // The books listed before stay.
    QApplication::processEvents();
    // Results the cancelled scan had already queued are delivered by the processEvents above, and
    // they must not change the list.
    EXPECT_EQ(Shown(l), kByTitle);
}

// The window closes in the middle of a scan, after some facts came: the scan stops, and
// nothing it reaches is gone before it (the sanitizer build tells).
TEST_F(Library, AWindowClosedWhileItsLibraryScansClosesCleanly) {
    const QString shelf = Dir.filePath("many");
    ASSERT_TRUE(QDir().mkpath(shelf));
    // Links are made quickly and take little room, yet each is a book for the scan to read. Two
    // thousand keep it busy long enough to be interrupted.
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(QFile::link(Book("moby-dick.epub"), shelf + QString("/%1.epub").arg(i)));
    auto w = Window();
    w->LibraryItem->trigger();
    w->Library->AddFolder(shelf);
    // Ends at the first progress or when the scan is over, so a scan that finishes too soon fails
    // at the next line instead of running out the 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(w->Library->Progress->value() > 0 || !w->Library->Scanning(), 20000);
    ASSERT_TRUE(w->Library->Scanning()) << "the scan was done before the window closed";
    // Destroys the window with its library and the running scan. Nothing is checked afterwards:
    // the test is that this returns without a crash.
    w.reset();
}

TEST_F(Library, ADamagedFileIsKeptAsideAndAnUnwritableOneSaid) {
    // No window has run yet to make the config folder, and the stream below would not create it.
    QDir().mkpath(Dir.filePath("config"));
    std::ofstream(Config("library")) << "{ not the library";
    {
        // The window lives in a block of its own, so it is gone before its files are examined and
        // replaced.
        auto w = Window();
        TLibraryWindow& l = AddBooks(*w);
        EXPECT_EQ(Shown(l).size(), kByTitle.size());
        EXPECT_TRUE(Errors.empty());
    }
    // The damaged text is moved to a second name unchanged, while the library file itself is
    // written anew with the folder just added.
    std::ifstream kept(Config("library.damaged"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{ not the library");
    EXPECT_EQ(TLibraryData(Config("library")).Folders().size(), 1u);

    // A folder where the file should be: said once, not replaced.
    QFile::remove(QString::fromStdString(Config("library")));
    // Makes a folder with the library file's own name, so that no save can put a file there.
    QDir().mkpath(QString::fromStdString(Config("library")));
    auto w = Window();
    TLibraryWindow& l = Open(*w);
    l.ChooseFolder = [this] { return Books; };
    QTest::mouseClick(l.AddFolderButton, Qt::LeftButton);
    Settle(l);
    l.View->setCurrentIndex(l.Order->index(0, 0));
    QTest::keyClick(l.View, Qt::Key_Delete);
    // Adding the folder and deleting a book both change the library, yet the failure is told a
    // single time.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0],
              "Could not save the library to " + Config("library") + ": it is not a regular file");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Config("library"))).isDir());
}

// Two windows, each with its own changes since it read the file: neither loses the other's.
TEST(LibraryData, TwoWindowsSavingKeepEachOthersChanges) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("library").toStdString();
    // Both read before either has saved, so b knows nothing of a's folder when it saves second.
    // Writing only its own state would lose that folder and the 40 percent.
    TLibraryData a(file), b(file);
    a.AddFolder("/books/a");
    a.NotePercent("/books/a/one.epub", 40);
    b.AddFolder("/books/b");
    b.Remove("/books/b/two.fb2");
    ASSERT_TRUE(a.Save());
    ASSERT_TRUE(b.Save());
    a.NotePercent("/books/b/two.fb2", 10); // read again after b took it off: back
    // This save must combine a's new percentage with the removal that b has written meanwhile; the
    // later reading wins.
    ASSERT_TRUE(a.Save());
    TLibraryData c(file);
    EXPECT_EQ(c.Folders(), (std::vector<std::string>{"/books/a", "/books/b"}));
    ASSERT_TRUE(c.Find("/books/a/one.epub"));
    EXPECT_EQ(c.Find("/books/a/one.epub")->Percent, 40);
    EXPECT_FALSE(c.IsRemoved("/books/b/two.fb2", 0));
    // b still holds its own removal in memory until it loads the file again.
    b.Load();
    EXPECT_EQ(b.Find("/books/b/two.fb2")->Percent, 10);
}

} // namespace
} // namespace lectorn
