// The test set's Kindle books in the main window: the caption and the Info menu name each one,
// the contents panel lists its entries and jumps to them, its pictures come from the book;
// locked and damaged ones are a message and the shown book stays; the place is kept per book.
#include "app/book_info.h"
#include "app/contents_panel.h"
#include "book_window.h"
#include "images/bitmap_cache.h"
#include "mobi/mobi_book.h"
#include "platform/encoding.h"
#include "testdata.h"
#include "unit/mobi/mobi_fixture.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::TextAt;
using test::Window;

// As the viewer names it.
std::string Formats(const std::string& name) {
    return QDir::cleanPath(QString::fromStdString(test::TestData("formats/") + name)).toStdString();
}

// The pictures of a book in the cache of pictures: every one the text shows is fetched for
// its layout, from the book.
int PicturesOf(const std::string& book) {
    const std::u32string prefix = TStringBitmapList::KeyOf(FromUtf8(book + "!/"));
    int count = 0;
    for (int i = 0; i < ImageCache.Count(); ++i)
        count += ImageCache.Key(i).rfind(prefix, 0) == 0;
    return count;
}

TEST(MobiWindow, EachBookHasItsCaptionInfoContentsAndPictures) {
    LECTORN_NEEDS_TESTDATA();
    const struct {
        const char* File;
        const char* Caption;
        const char* Author;
        const char* Date;
        int Contents;
        const char* Entry; // the contents entry jumped to, and the text it lands on
        const char* Lands;
        int Pictures;
    } books[] = {
        {"moby-dick.mobi", "Moby-Dick - Herman Melville", "Herman Melville", "2027-01-04", 141,
         "Chapter 1. Loomings.", "CHAPTER 1. LOOMINGS.", 2},
        {"moby-dick.azw3", "Moby-Dick - Herman Melville", "Herman Melville", "2027-01-04", 141,
         "Chapter 1. Loomings.", "Chapter 1. Loomings.", 2},
        {"war-of-the-worlds.mobi", "The War of the Worlds - H. G. Wells", "H. G. Wells",
         "1898-01-15", 32, "Chapter 2 - The Falling Star", "The Falling Star", 2},
        // No contents of its own: its headings are listed.
        {"peter-rabbit.mobi", "The Tale of Peter Rabbit - Beatrix Potter", "Beatrix Potter",
         "2027-01-04", -1, nullptr, nullptr, 28},
        {"childrens-literature.azw3", "Children's Literature: A Textbook of Sources for Teachers",
         "Charles Madison Curry, Erle Elsworth Clippinger", "2008-05-20", 31, "INTRODUCTORY",
         "INTRODUCTORY", 1},
        {"wasteland.azw3", "The Waste Land - T.S. Eliot", "T.S. Eliot", "2011-09-02", 6,
         "V. WHAT THE THUNDER SAID", "V. WHAT THE THUNDER SAID", 0},
    };
    QTemporaryDir dir;
    auto w = Window(dir);
    for (const auto& b : books) {
        SCOPED_TRACE(b.File);
        ImageCache.DropUnused();
        w->OpenHtmlBook(Formats(b.File));
        EXPECT_EQ(w->Viewer->Title().rfind(b.Caption, 0), 0u) << w->Viewer->Title();
        EXPECT_EQ(w->BookInfo->Author1->text().toStdString(), b.Author);
        EXPECT_TRUE(w->BookInfo->Author1->isVisible());
        EXPECT_EQ(w->BookInfo->Language1->text(), "Language: en");
        EXPECT_EQ(w->BookInfo->Date1->text().toStdString(), b.Date);
        EXPECT_EQ(PicturesOf(Formats(b.File)), b.Pictures);
        const std::vector<THeading>& headings = w->Contents->Headings();
        if (b.Contents < 0) {
            EXPECT_EQ(headings.size(), w->Viewer->Headings().size());
            continue;
        }
        ASSERT_EQ(int(headings.size()), b.Contents);
        const auto entry = std::find_if(headings.begin(), headings.end(),
                                        [&](const THeading& h) { return h.Text == b.Entry; });
        ASSERT_NE(entry, headings.end());
        w->Viewer->ScrollTo(0);
        w->Contents->List->setCurrentRow(int(entry - headings.begin()));
        QTest::keyClick(w->Contents->List, Qt::Key_Return);
        const int top = w->Viewer->PlaceAtTop().Index;
        EXPECT_NE(TextAt(*w->Viewer, top, 400).find(b.Lands), std::string::npos)
            << TextAt(*w->Viewer, top, 400);
    }
    // The details the war book's EXTH records give.
    w->OpenHtmlBook(Formats("war-of-the-worlds.mobi"));
    EXPECT_EQ(w->BookInfo->Publisher1->text(), "Feedbooks");
    EXPECT_TRUE(w->BookInfo->Description1->text().startsWith("The War of the Worlds (1898)"));
    EXPECT_FALSE(w->BookInfo->ISBN1->isVisible());
}

TEST(MobiWindow, LockedAndDamagedBooksAreAMessageAndTheShownBookStays) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = Window(dir, Formats("wasteland.azw3"));
    w->FormShow();
    const std::string shown = w->Viewer->CurrentFileName();
    ASSERT_EQ(shown, Formats("wasteland.azw3"));
    EXPECT_TRUE(w->windowTitle().contains("The Waste Land - T.S. Eliot"))
        << w->windowTitle().toStdString();
    const int height = w->Viewer->DocHeight();
    for (const auto& r : test::kRefusedSamples) {
        try {
            w->OpenHtmlBook(Formats(r.File));
            ADD_FAILURE() << r.File << " opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message.rfind(r.Message, 0), 0u) << e.Message;
        }
        EXPECT_EQ(w->Viewer->CurrentFileName(), shown);
        EXPECT_EQ(w->Viewer->DocHeight(), height);
        EXPECT_EQ(w->Contents->Headings().size(), 6u);
    }
}

// The place in a Kindle book is kept as in any book: another book and a new window later, the
// book opens where it was left.
TEST(MobiWindow, ThePlaceIsKeptPerBook) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    const std::string war = Formats("war-of-the-worlds.mobi");
    int index = 0;
    {
        auto w = Window(dir, war);
        w->FormShow();
        const auto& headings = w->Contents->Headings();
        ASSERT_GT(headings.size(), 10u);
        index = headings[10].Index + 500;
        w->Viewer->SetReadingPlace({index, 0});
        w->SavePlace();
        w->OpenHtmlBook(Formats("moby-dick.azw3"));
        w->OpenHtmlBook(war);
        EXPECT_EQ(w->Viewer->ReadingPlace().Index, index);
        w->SaveSettings();
    }
    auto w = Window(dir);
    w->FormShow();
    EXPECT_EQ(w->Viewer->CurrentFileName(), war);
    EXPECT_EQ(w->Viewer->ReadingPlace().Index, index);
}

} // namespace
} // namespace lectorn
