// The test comic books read in the main window: the caption and the Info menu from
// ComicInfo.xml, one page a picture fitted to the view, Page Down and Space turning pages with
// "Page N of M" in the status line, the place kept as the page, only the pages near the view
// held decoded, and the malformed ones refused with a message, the shown book staying.
#include "app/book_info.h"
#include "app/book_kind.h"
#include "app/comic_viewer_source.h"
#include "app/main_window.h"
#include "app/reading_places.h"
#include "book_window.h"
#include "comic/comic_book.h"
#include "images/picture.h"
#include "process_state.h"
#include "testdata.h"
#include "unit/comic/comic_fixture.h"
#include "unit/epub/epub_fixture.h"
#include "unit/images/jpeg_writer.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>

namespace lectorn {
namespace {

std::string Book(const std::string& name) {
    return QDir::cleanPath(QString::fromStdString(test::TestData("formats/" + name))).toStdString();
}

// Lets the status line and the panels follow what the last step did.
void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

std::string Status(TForm1& w) {
    Settle();
    return w.Panel1->text().toStdString();
}

// The top of a page in the view's coordinates.
int PageTop(ThtmlQuen& v, int page) {
    const auto index = v.AnchorIndex(ComicPageAnchor(page));
    int top = -1;
    if (!index || !v.LineTopOfIndex(*index, top))
        ADD_FAILURE() << "page " << page << " has no top";
    return top;
}

TEST(ComicBooks, TheyShowTheirDetailsAndOnePicturePageEach) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = test::Window(dir);
    w->OpenHtmlBook(Book("peter-rabbit-pictures.cbz"));
    EXPECT_EQ(w->Viewer->Title(), "The Tale of Peter Rabbit - Beatrix Potter");
    const TBookInfo& info = *w->BookInfo;
    EXPECT_EQ(info.Author1->text(), "Beatrix Potter");
    EXPECT_EQ(info.Series1->text(), "Series: Peter Rabbit #1");
    EXPECT_EQ(info.Year1->text(), "1902");
    EXPECT_EQ(info.Publisher1->text(), "Frederick Warne && Co."); // shown as one "&"
    EXPECT_EQ(info.Language1->text(), "Language: en");
    EXPECT_TRUE(info.Description1->text().startsWith("The first twenty illustrations"));
    EXPECT_FALSE(info.ISBN1->isVisible());
    EXPECT_EQ(w->Comic->PageCount(), 20);
    EXPECT_EQ(Status(*w), "Page 1 of 20");
    // Pages follow one another down the book, each its picture's height apart at least
    // (page 1 is 482 pixels high).
    EXPECT_GE(PageTop(*w->Viewer, 2) - PageTop(*w->Viewer, 1), 482);

    // Without ComicInfo.xml the file's name is the caption and the Info menu stays empty.
    w->OpenHtmlBook(Book("mixed-pages.cbz"));
    EXPECT_EQ(w->Viewer->Title(), "mixed-pages");
    EXPECT_FALSE(info.Author1->isVisible());
    EXPECT_EQ(w->Comic->PageCount(), 5);
    // Narrower than its double page (680 wide), the view shows every page whole across.
    w->resize(400, 600);
    Settle();
    EXPECT_LE(w->Viewer->DocWidth(), w->Viewer->width());
    EXPECT_EQ(Status(*w), "Page 1 of 5");
}

TEST(ComicBooks, TheyOpenFromTheCommandLineAndADrop) {
    LECTORN_NEEDS_TESTDATA();
    const std::string book = Book("mixed-pages.cbz");
    EXPECT_EQ(BookKindOf(book), dkHTML);
    QTemporaryDir dir;
    auto w = test::Window(dir, book);
    w->FormShow();
    EXPECT_TRUE(w->Comic->ShowsBook());
    EXPECT_TRUE(w->windowTitle().contains("mixed-pages")) << w->windowTitle().toStdString();
    w->OpenHtmlBook(Book("../epub/wasteland.epub"));
    EXPECT_FALSE(w->Comic->ShowsBook());
    w->DropUrls({QUrl::fromLocalFile(QString::fromStdString(book))});
    EXPECT_TRUE(w->Comic->ShowsBook());
    EXPECT_EQ(w->Comic->PageCount(), 5);
}

// Page Down and Space go to the next page's top, Page Up and Shift+Space back; at the end
// the last page is the one shown.
TEST(ComicBooks, PageDownAndSpaceTurnThePage) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = test::Window(dir);
    w->OpenHtmlBook(Book("peter-rabbit-pictures.cbz"));
    ThtmlQuen& v = *w->Viewer;
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Page;
    } steps[] = {{Qt::Key_PageDown, Qt::NoModifier, 2}, {Qt::Key_Space, Qt::NoModifier, 3},
                 {Qt::Key_PageDown, Qt::NoModifier, 4}, {Qt::Key_Space, Qt::ShiftModifier, 3},
                 {Qt::Key_PageUp, Qt::NoModifier, 2},   {Qt::Key_PageUp, Qt::NoModifier, 1},
                 {Qt::Key_PageUp, Qt::NoModifier, 1}};
    for (const auto& s : steps) {
        QTest::keyClick(&v, s.Key, s.Modifiers);
        EXPECT_EQ(v.VerticalPos(), PageTop(v, s.Page)) << s.Page;
        EXPECT_EQ(Status(*w), "Page " + std::to_string(s.Page) + " of 20");
    }
    // From inside a page, Page Up goes back to its top.
    w->Comic->TurnTo(5);
    v.SetVerticalPos(PageTop(v, 5) + 40);
    QTest::keyClick(&v, Qt::Key_PageUp);
    EXPECT_EQ(v.VerticalPos(), PageTop(v, 5));
    // The book's end stops the view at (or short of) the last page's top.
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(Status(*w), "Page 20 of 20");
    QTest::keyClick(&v, Qt::Key_PageUp);
    EXPECT_EQ(v.VerticalPos(), PageTop(v, 19));
    EXPECT_EQ(Status(*w), "Page 19 of 20");
    // Other books keep their keys.
    w->OpenHtmlBook(Book("../epub/wasteland.epub"));
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_GT(v.VerticalPos(), 0);
    EXPECT_EQ(Status(*w).find("Page"), std::string::npos);
}

// The place kept is the page, by its entry: the book reopens at that page's top.
TEST(ComicBooks, ThePlaceIsThePage) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    const std::string book = Book("peter-rabbit-pictures.cbz");
    {
        auto w = test::Window(dir, book);
        w->FormShow();
        w->Comic->TurnTo(7);
        w->Viewer->SetVerticalPos(w->Viewer->VerticalPos() + 30); // a little into the page
        w->OpenHtmlBook(Book("mixed-pages.cbz"));
        w->OpenHtmlBook(book);
        EXPECT_EQ(Status(*w), "Page 7 of 20");
        EXPECT_EQ(w->Viewer->VerticalPos(), PageTop(*w->Viewer, 7));
        w->SaveSettings();
    }
    const auto saved =
        TReadingPlaces(QDir(dir.path()).filePath("positions").toStdString()).SavedPlaceOf(book);
    ASSERT_TRUE(saved && saved->Spine);
    EXPECT_EQ(saved->Spine->Item, "page7.jpg");
    auto w = test::Window(dir, book);
    w->FormShow();
    EXPECT_EQ(Status(*w), "Page 7 of 20");
}

// A 200-page comic, paged through from the first page to the last, keeps only the pages
// near the view decoded, within the pictures' budget: all of them would take 190 MB.
TEST(ComicBooks, OnlyThePagesNearTheViewAreHeldDecoded) {
    QTemporaryDir dir;
    const std::string page = test::JpegBytes(400, 600, test::GradientColour);
    std::vector<test::TZipEntry> entries;
    for (int n = 1; n <= 200; ++n)
        entries.push_back({"p" + std::to_string(n) + ".jpg", page});
    const std::string book = dir.filePath("long.cbz").toStdString();
    std::ofstream(book, std::ios::binary) << test::MakeZip(entries);
    const test::TAtScopeExit restoreBudget(
        [budget = TStillPicture::DecodedBudget()] { TStillPicture::SetDecodedBudget(budget); });
    const std::size_t budget = std::size_t(16) << 20;
    TStillPicture::SetDecodedBudget(budget);

    const long peak = test::PeakResidentBytes();
    auto w = test::Window(dir);
    w->OpenHtmlBook(book);
    ASSERT_EQ(w->Comic->PageCount(), 200);
    for (int n = 2; n <= 200; ++n) {
        QTest::keyClick(w->Viewer, Qt::Key_PageDown);
        w->Viewer->repaint();
        EXPECT_LE(TStillPicture::TotalDecodedBytes(), budget) << n;
    }
    EXPECT_EQ(Status(*w), "Page 200 of 200");
    EXPECT_GT(TStillPicture::TotalDecodedBytes(), 0u); // the last pages are on show
    EXPECT_LT(test::PeakResidentBytes() - peak, 96L << 20);
}

// SOURCE.md's malformed comic books are refused with a message naming the problem; the book
// shown stays, and no file appears beside the book or above its folder.
TEST(ComicBooks, MalformedOnesAreRefusedAndTheShownBookStays) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("books");
    std::vector<std::string> messages;
    auto w = test::Window(dir);
    w->ShowError = [&](const std::string& m) { messages.push_back(m); };
    const std::string shown = Book("mixed-pages.cbz");
    w->OpenAsWhatItIs(shown);
    const long peak = test::PeakResidentBytes();
    for (const auto& c : test::kMalformedComics) {
        SCOPED_TRACE(c.File);
        const QString copy = QDir(dir.path()).filePath(QString("books/") + c.File);
        ASSERT_TRUE(QFile::copy(QString::fromStdString(Book(c.File)), copy));
        messages.clear();
        w->DropUrls({QUrl::fromLocalFile(copy)});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.Says), std::string::npos) << messages[0];
        EXPECT_EQ(w->Viewer->CurrentFileName(), shown);
        EXPECT_EQ(w->Comic->PageCount(), 5);
    }
    EXPECT_LT(test::PeakResidentBytes() - peak, 64L << 20);
    const QStringList top = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    EXPECT_FALSE(top.contains("evil.jpg")) << top.join(" ").toStdString();
    EXPECT_EQ(QDir(dir.filePath("books")).entryList(QDir::Files).size(), 3);
}

} // namespace
} // namespace lectorn
