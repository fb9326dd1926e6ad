// The test FictionBooks read as books: in the main window with the caption, the Info menu, the
// contents panel, the words of their first chapter and their pictures; hostile and broken ones
// opened safely or refused with a message; the place kept as for every book.
#include "app/book_info.h"
#include "app/contents_panel.h"
#include "app/footnote_popup.h"
#include "app/main_window.h"
#include "book_window.h"
#include "document/section.h"
#include "images/image_obj.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "testdata.h"
#include "unit/fb2/fb2_fixture.h"
#include "viewer/html_viewer.h"
#include "viewer_probe.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

namespace lectorn {
namespace {

std::string Book(const std::string& name) {
    return QDir::cleanPath(QString::fromStdString(test::TestData("formats/" + name))).toStdString();
}

// The text as copied, one line per paragraph.
QStringList Lines(ThtmlQuen& v) {
    v.SelectAll();
    QStringList lines;
    for (const QString& line : QString::fromStdString(ToUtf8(v.SelectedText())).split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}

// The pictures of the document, in text order.
std::vector<TImageObj*> Images(ThtmlQuen& v) {
    std::vector<TImageObj*> images;
    for (std::size_t i = 0; i < TViewerProbe::Document(v).Count(); ++i)
        if (auto* section = dynamic_cast<TSection*>(TViewerProbe::Document(v)[i]))
            for (const auto& img : section->InlineImages())
                images.push_back(dynamic_cast<TImageObj*>(img.get()));
    return images;
}

// The names of the pictures shown (placeholders left out).
std::vector<std::string> Pictures(ThtmlQuen& v) {
    std::vector<std::string> shown;
    for (TImageObj* image : Images(v))
        if (!image->IsPlaceholder() && image->GetViewBitmap())
            shown.push_back(ToUtf8(image->SrcName));
    return shown;
}

// What the test data's SOURCE.md says of each book.
TEST(Fb2Books, EachShowsItsDetailsContentsFirstWordsAndPictures) {
    LECTORN_NEEDS_TESTDATA();
    struct Case {
        const char* File;
        const char* Caption;
        const char* Author;
        std::vector<std::string> Contents;
        const char* Heading; // the line before the first words ("" for none)
        const char* FirstWords;
        std::size_t Pictures; // distinct pictures shown, the cover among them
        const char* Cover;    // the first picture's id ("" for no cover)
    } cases[] = {
        {"moby-dick.fb2",
         "Moby-Dick - Herman Melville",
         "Herman Melville",
         {},
         "Chapter 1. Loomings.",
         "Call me Ishmael. Some years ago\u2014never mind how long precisely\u2014having little "
         "or",
         2,
         "img_0"},
        {"peter-rabbit.fb2",
         "The Tale of Peter Rabbit - Beatrix Potter",
         "Beatrix Potter",
         {},
         "",
         "Once upon a time there were four little Rabbits, and their names",
         28,
         ""},
        {"war-of-the-worlds.fb2.zip",
         "The War of the Worlds - H. G. Wells",
         "H. G. Wells",
         {},
         "Chapter 1 The Eve of the War",
         "No one would have believed in the last years of the nineteenth",
         3,
         "img_0"},
        {"notes-sample.fb2",
         "Notes on a Small River - Ada Q. Tester",
         "Ada Q. Tester",
         {"Chapter One The Ford", "Chapter Two The Mill", "Notes"},
         "The Ford",
         "The river was narrow where the old road crossed it, and in",
         1,
         "cover.jpg"},
    };
    QTemporaryDir dir;
    auto w = test::Window(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        w->OpenHtmlBook(Book(c.File));
        EXPECT_EQ(w->Viewer->Title(), c.Caption);
        EXPECT_EQ(w->BookInfo->Title1->text().toStdString(), c.Caption);
        EXPECT_EQ(w->BookInfo->Author1->text().toStdString(), c.Author);
        EXPECT_EQ(w->BookInfo->Language1->text().toStdString(), "Language: en");
        EXPECT_TRUE(w->BookInfo->Language1->isVisible());

        std::vector<std::string> contents;
        for (const THeading& h : w->Contents->Headings())
            contents.push_back(h.Text);
        EXPECT_EQ(contents, c.Contents);

        const QStringList lines = Lines(*w->Viewer);
        const QString words = QString::fromUtf8(c.FirstWords);
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const QString& l) { return l.startsWith(words); });
        ASSERT_NE(at, lines.end()) << c.FirstWords;
        if (*c.Heading) {
            ASSERT_NE(at, lines.begin());
            EXPECT_EQ((at - 1)->toStdString(), c.Heading);
        }

        const std::vector<std::string> shown = Pictures(*w->Viewer);
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), c.Pictures);
        if (*c.Cover) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0], w->Viewer->CurrentFileName() + "!/" + c.Cover);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), shown[0]), 1);
        }
    }
}

// The Info items a FictionBook fills beside the author and the language.
TEST(Fb2Books, TheInfoMenuHasTheirDetails) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = test::Window(dir);
    w->OpenHtmlBook(Book("war-of-the-worlds.fb2.zip"));
    TBookInfo& info = *w->BookInfo;
    EXPECT_EQ(info.Subject1->text(), "antique");
    EXPECT_EQ(info.Publisher1->text(), "Feedbooks");
    EXPECT_EQ(info.Year1->text(), "1898");
    EXPECT_TRUE(info.Description1->text().startsWith("The War of the Worlds (1898), by H. G. "
                                                     "Wells, is an early science fiction novel"));
    EXPECT_FALSE(info.Series1->isVisible());
    w->OpenHtmlBook(Book("notes-sample.fb2"));
    EXPECT_EQ(info.Date1->text(), "2027");
    EXPECT_EQ(info.Description1->text(), "A two-chapter fixture with three footnotes and a cover.");
    EXPECT_FALSE(info.Publisher1->isVisible());
    const std::string series = dir.filePath("series.fb2").toStdString();
    std::ofstream(series) << test::Fb2("<section><p>x</p></section>",
                                       "<book-title>T</book-title><sequence name=\"Rivers\" "
                                       "number=\"3\"/><lang>de</lang>");
    w->OpenHtmlBook(series);
    EXPECT_EQ(info.Series1->text(), "Series: Rivers #3");
    EXPECT_TRUE(info.Series1->isVisible());
    EXPECT_EQ(info.Language1->text(), "Language: de");
    EXPECT_FALSE(info.Description1->isVisible());
}

// The notes follow the text, and each note link leads to its note.
TEST(Fb2Books, NoteLinksLeadToTheNotesAfterTheText) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = test::Window(dir);
    w->OpenHtmlBook(Book("notes-sample.fb2"));
    ThtmlQuen& v = *w->Viewer;
    const QStringList lines = Lines(v);
    EXPECT_LT(lines.indexOf("After that the wheel stopped, and the river went on without it."),
              lines.indexOf("Notes"));
    // Each note's anchor is at its number, before its text.
    for (const auto& [note, start] : {std::pair{"n1", "1About"}, {"n2", "2The"}, {"n3", "3Red"}}) {
        SCOPED_TRACE(note);
        const auto index = v.AnchorIndex(note);
        ASSERT_TRUE(index);
        EXPECT_EQ(test::TextAt(v, *index, int(std::strlen(start))), start);
    }
    // Followed from the text, a note link shows its note in place, and Enter there lands at
    // the note.
    v.ScrollTo(0);
    ASSERT_TRUE(v.FocusNextLink(true));
    ASSERT_TRUE(v.FollowFocusedLink());
    auto* popup = v.findChild<TFootnotePopup*>();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_EQ(v.VerticalPos(), 0);
    QTest::keyClick(&popup->NoteView(), Qt::Key_Return);
    EXPECT_GT(v.VerticalPos(), 0);
}

// Hostile documents open without reading outside themselves or expanding without bound; a
// huge binary that is no picture is a placeholder; a broken one is a message, and the shown
// book stays.
TEST(Fb2Books, HostileAndBrokenOnesOpenSafelyOrAreRefused) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = test::Window(dir);
    ThtmlQuen& v = *w->Viewer;
    w->OpenHtmlBook(Book("external-dtd.fb2"));
    EXPECT_TRUE(Lines(v).contains("Before the entity after.")) << Lines(v).join('|').toStdString();
    EXPECT_TRUE(Lines(v).contains("Second paragraph."));
    w->OpenHtmlBook(Book("xxe-entity.fb2"));
    EXPECT_TRUE(Lines(v).contains("Secret: []")) << Lines(v).join('|').toStdString();
    EXPECT_FALSE(Lines(v).join('\n').contains("root:"));

    w->OpenHtmlBook(Book("huge-garbage-binary.fb2.zip"));
    const QStringList lines = Lines(v);
    EXPECT_TRUE(lines.contains("Text before the picture.")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("Text after the picture."));
    const std::vector<TImageObj*> images = Images(v);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->GetViewBitmap(), nullptr);

    const std::string shown = v.CurrentFileName();
    try {
        w->OpenHtmlBook(Book("billion-laughs.fb2"));
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("entity expansion limit"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(v.CurrentFileName(), shown);
    EXPECT_TRUE(Lines(v).contains("Text before the picture."));
}

// From the command line a .fb2.zip opens as a book, not as text; its place is kept and it
// reopens there, a new font size or not.
TEST(Fb2Books, TheCommandLineOpensThemAndThePlaceIsKept) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    const std::string book = Book("war-of-the-worlds.fb2.zip");
    int index = 0;
    {
        auto w = test::Window(dir, book);
        w->FormShow();
        ASSERT_EQ(w->Viewer->CurrentFileName(), book);
        EXPECT_TRUE(w->windowTitle().contains("The War of the Worlds"));
        EXPECT_FALSE(Lines(*w->Viewer).join('\n').contains("PK"));
        index = w->Viewer->IndexCount() / 2;
        w->Viewer->SetReadingPlace({index, 0});
        w->Zoom(2);
        EXPECT_EQ(w->Viewer->ReadingPlace().Index, index);
        w->SaveSettings();
    }
    auto w = test::Window(dir);
    w->FormShow();
    EXPECT_EQ(w->Viewer->CurrentFileName(), book);
    EXPECT_EQ(w->Viewer->ReadingPlace().Index, index);
}

} // namespace
} // namespace lectorn
