// What a reader meets on the first day, in a real main window: the open dialog's "All books",
// the first window's size, Book Details, the status line over a link inside the book, and what
// a screen reader reads (line breaks, ALT texts, the caret after a page scroll).
#include "app/book_details.h"
#include "app/book_info.h"
#include "app/contents_panel.h"
#include "book_window.h"
#include "unit/epub/epub_fixture.h"
#include "unit/images/image_fixtures.h"
#include "viewer/paint_panel.h"
#include "viewer/reading_text.h"
#include "viewer_probe.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace lectorn {
namespace {

// Shared fixture for the reader-facing tests. The dialogs they open block until closed, so a test
// has to arm WhenModal before the call that shows the dialog. The handler then runs inside that
// call and leaves what it found in the test's locals.
class FirstDay : public test::TFolderTest {
protected:
    // Runs what while the next modal dialog shows (it closes the dialog).
    static void WhenModal(std::function<void(QWidget&)> what) {
        // On the heap because it must outlive this function: the ticks come later, from the event
        // loop the modal dialog runs.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, what] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Stopped before the handler runs, so that a further tick during the handler
                // cannot call it a second time. deleteLater is used because the timer is still
                // emitting its own signal here.
                timer->stop();
                timer->deleteLater();
                what(*modal);
            }
        });
        timer->start(10);
    }
};

TEST_F(FirstDay, TheOpenDialogOffersAllBooksFirstWithEveryKind) {
    auto w = test::Window(Dir);
    QStringList filters;
    WhenModal([&](QWidget& modal) {
        // Any other kind of modal leaves the list empty, so the assertion after the click fails.
        // The modal is closed in either case, otherwise OpenFileClick would not return.
        if (auto* dialog = qobject_cast<QFileDialog*>(&modal))
            filters = dialog->nameFilters();
        modal.close();
    });
    w->OpenFileClick();
    ASSERT_FALSE(filters.isEmpty());
    const QString all = filters.first();
    EXPECT_TRUE(all.startsWith("All books (")) << all.toStdString();
    // The greedy group runs from the first opening bracket to the last closing one, so "All books
    // (*.htm *.txt)" yields "*.htm *.txt", which is then split at the spaces.
    const QRegularExpressionMatch patterns = QRegularExpression(R"(\((.*)\))").match(all);
    ASSERT_TRUE(patterns.hasMatch());
    const QStringList globs = patterns.captured(1).split(' ');
    for (const char* name : {"a.htm", "a.html", "a.xhtml", "a.txt", "a.epub", "a.mobi", "a.azw",
                             "a.azw3", "a.prc", "a.fb2", "a.fb2.zip", "a.cbz"})
        EXPECT_TRUE(QDir::match(globs, name)) << name;
    // The zipped FictionBook needs a pattern of its own: a plain *.zip would also take a.fb2.zip,
    // but would offer every other archive as a book.
    EXPECT_FALSE(QDir::match(globs, "a.zip"));
    EXPECT_TRUE(filters.last().startsWith("all files")) << filters.last().toStdString();
}

TEST_F(FirstDay, TheFirstWindowTakesTwoThirdsOfTheScreenCentredAndASavedOneIsKept) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // No settings exist yet in the fresh folder, so the default size applies. On a screen area
        // 1200 wide that is 800, give or take 2 pixels. The scope ends this window before the
        // second one reads the same file.
        TForm1 w(Dir.filePath("first.ini").toStdString(), "", std::make_unique<test::TNoDesktop>());
        EXPECT_NEAR(w.width(), area.width() * 2 / 3, 2);
        EXPECT_NEAR(w.height(), area.height() * 2 / 3, 2);
        // The horizontal and vertical offsets are added together, so 4 pixels is the limit for
        // both combined.
        EXPECT_LE((w.geometry().center() - area.center()).manhattanLength(), 4);
        w.resize(300, 250);
        w.move(area.topLeft() + QPoint(10, 20));
        w.SaveSettings();
    }
    TForm1 again(Dir.filePath("first.ini").toStdString(), "", std::make_unique<test::TNoDesktop>());
    EXPECT_EQ(again.size(), QSize(300, 250));
}

TEST_F(FirstDay, BookDetailsShowsEveryItemOfTheInfoMenuWithItsName) {
    auto w = test::Window(Dir);
    w->OpenHtmlBook(Write("b.htm", "<title>Moby &amp; Dick</title>"
                                   "<meta name=author content='Herman Melville'>"
                                   "<meta name=language content=en>"
                                   "<meta name=isbn content=978-0>text"));
    std::vector<std::pair<std::string, std::string>> rows;
    QStringList labels;
    WhenModal([&](QWidget& modal) {
        if (auto* details = dynamic_cast<TBookDetails*>(&modal)) {
            // Taken out as values, since the dialog may be gone by the time the rows are compared.
            rows = details->Rows();
            for (const QLabel* label : details->findChildren<QLabel*>())
                labels << label->text();
        }
        modal.close();
    });
    w->DetailsItem->trigger();
    // The comparison is by order as well as content. A book of one file shows its title under both
    // "Title / Chapter" and "Book", with &amp; already decoded.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Author", "Herman Melville"},
        {"Title / Chapter", "Moby & Dick"},
        {"Book", "Moby & Dick"},
        {"ISBN", "978-0"},
        {"Language", "en"}};
    EXPECT_EQ(rows, expected);
    // The labels carry a colon after the name, which Rows leaves out.
    for (const char* shown : {"Author:", "Herman Melville", "Language:", "en", "Moby & Dick"})
        EXPECT_TRUE(labels.contains(shown)) << shown << " in " << labels.join("|").toStdString();
    // The menu's own items are as they were.
    EXPECT_EQ(w->BookInfo->Language1->text(), "Language: en");
    EXPECT_TRUE(w->BookInfo->Author1->isVisible());
}

// Over each link in turn: what the status line says.
TEST_F(FirstDay, TheStatusLineNamesTheChapterALinkInsideTheBookLeadsTo) {
    // The four links cover different lookups: an anchor just ahead of its heading, an anchor deep
    // inside a chapter, a web address, and a name with no target, which is shown as written.
    std::string book = "<p><a href='#link2HCH0002'>two</a></p><p><a href='#mid'>middle</a></p>"
                       "<p><a href='http://example.org/'>web</a></p><p><a href='#gone'>gone</a>"
                       "</p><h2>Chapter One</h2>";
    // The anchor sits in the sixteenth paragraph, so its chapter has to be found by looking back
    // to the heading above it.
    for (int i = 0; i < 30; ++i)
        book += "<p>Text of chapter one." + std::string(i == 15 ? "<a name=mid></a>" : "") + "</p>";
    // Here the anchor's own paragraph is empty and blank lines follow. Looking back would give
    // Chapter One, so the heading after the anchor must win.
    book += "<p><a name='link2HCH0002'><!-- H2 anchor --></a></p><div><br><br></div>"
            "<h2>Chapter Two</h2><p>Its text.</p>";
    auto w = test::Window(Dir, Write("chapters.htm", book));
    w->FormShow();
    QWidget* panel = TViewerProbe::Panel(*w->Viewer);
    panel->repaint();
    QStringList said;
    // Steps of 2 pixels touch each line several times, so a text equal to the last one is dropped.
    // Texts ending in "%" are not link texts and are skipped.
    for (int y = 2; y < 120; y += 2) {
        QTest::mouseMove(panel, QPoint(14, y));
        const QString text = w->Panel1->text();
        if (!text.isEmpty() && !text.endsWith("%") && (said.isEmpty() || said.last() != text))
            said << text;
    }
    EXPECT_EQ(said, (QStringList{"Chapter Two", "Chapter One", "http://example.org/", "#gone"}));
}

// In an EPUB the contents entries name the parts: a link to a part without a heading says the
// entry's name.
TEST_F(FirstDay, TheStatusLineNamesTheContentsEntryOfAnEpubLink) {
    // Neither page has a heading, and "Second Part" stands only here, so the status line can take
    // it only from the contents.
    const std::string nav =
        "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>"
        "<li><a href=\"a.xhtml\">First Part</a></li><li><a href=\"b.xhtml\">Second Part</a>"
        "</li></ol></nav></body></html>";
    const std::string book = Write(
        "parts.epub",
        test::MakeEpub({{"a.xhtml", test::Xhtml("<p><a href=\"b.xhtml\">on</a></p>")},
                        {"b.xhtml", test::Xhtml("<p>Where the second part begins.</p>")}},
                       {{"OEBPS/nav.xhtml", nav}},
                       "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                       "properties=\"nav\"/>"));
    auto w = test::Window(Dir, book);
    w->FormShow();
    ASSERT_EQ(w->Contents->Headings().size(), 2u);
    QWidget* panel = TViewerProbe::Panel(*w->Viewer);
    panel->repaint();
    QStringList said;
    for (int y = 2; y < 60; y += 2) {
        QTest::mouseMove(panel, QPoint(14, y));
        if (!w->Panel1->text().isEmpty() && !w->Panel1->text().endsWith("%"))
            said << w->Panel1->text();
    }
    said.removeDuplicates();
    EXPECT_EQ(said, QStringList{"Second Part"});
}

class ReadOut : public FirstDay {
protected:
    // A non-void function cannot use ASSERT_NE, hence the EXPECT. The interface belongs to Qt, so
    // callers must not delete it.
    QAccessibleTextInterface& Text(TForm1& w) {
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(w.Viewer);
        EXPECT_NE(page, nullptr);
        return *page->textInterface();
    }
};

TEST_F(ReadOut, ParagraphsAndPreformattedLinesEndInLineBreaksAndAPictureIsItsAlt) {
    // Written before the page that refers to it by a relative name.
    Write("map.bmp", test::BmpBytes(20, 10, [](int, int) { return clBlue; }));
    auto w = test::Window(Dir, Write("r.htm", "<p>One two</p><p>Three</p><pre>a b\nc</pre>"
                                              "<p>See <img src=map.bmp alt='the map'> here "
                                              "<img src=map.bmp> and</p>"));
    w->FormShow();
    QAccessibleTextInterface& text = Text(*w);
    const QString all = text.text(0, text.characterCount());
    // The picture without ALT text becomes U+FFFC, the object replacement character, so it still
    // holds a place in the text.
    EXPECT_EQ(all.toStdString(), "One two\nThree\na b\nc\nSee the map here \uFFFC and\n");
    // The offsets stay with the cursor indexes: the caret, a line and a character's box.
    const int three = all.indexOf("Three");
    // Index 7 is the T of "Three", after the seven characters of "One two". Its offset is 8,
    // because the line break counts as an offset but not as a cursor index.
    w->Viewer->SetCaretIndex(7);
    EXPECT_EQ(text.cursorPosition(), three);
    int start = 0, end = 0;
    EXPECT_EQ(text.textAtOffset(three + 2, QAccessible::LineBoundary, &start, &end), "Three\n");
    EXPECT_EQ(text.textAfterOffset(three, QAccessible::LineBoundary, &start, &end), "a b\n");
    const int here = all.indexOf("here");
    // Searched for in the viewer's own text, because offsets and cursor indexes count differently
    // and one cannot stand in for the other.
    const int hereIndex = int(w->Viewer->TextOf(0, w->Viewer->IndexCount()).find(U"here"));
    EXPECT_EQ(text.characterRect(here), w->Viewer->CharacterScreenRect(hereIndex));
    text.setCursorPosition(here);
    EXPECT_EQ(w->Viewer->CaretIndex(), hereIndex);
    text.setSelection(0, three, here);
    EXPECT_EQ(ToUtf8(w->Viewer->SelectedText()).substr(0, 5), "Three");
}

TEST_F(ReadOut, APageScrollBringsACaretOutOfViewToTheTopOfThePage) {
    std::string book;
    for (int i = 1; i <= 300; ++i)
        book += "<p>Paragraph " + std::to_string(i) + " of the long book.</p>";
    auto w = test::Window(Dir, Write("long.htm", book));
    w->FormShow();
    w->Viewer->setFocus();
    w->Viewer->SetCaretIndex(0);
    QTest::keyClick(w->Viewer, Qt::Key_PageDown);
    QTest::keyClick(w->Viewer, Qt::Key_PageDown);
    const TReadingPlace top = w->Viewer->PlaceAtTop();
    // Without a real scroll both indexes would be 0 and the next check would pass for nothing.
    ASSERT_GT(top.Index, 0);
    EXPECT_EQ(w->Viewer->CaretIndex(), top.Index);
    EXPECT_EQ(Text(*w).cursorPosition(), w->Viewer->ReadingText().OffsetOf(top.Index));
    // A caret in view stays where it is; a line's scroll moves no caret.
    w->Viewer->SetCaretIndex(top.Index + 40);
    // A paragraph here has about 30 characters, so 40 past the top lies in the next one, still in
    // view after a single line's scroll.
    QTest::keyClick(w->Viewer, Qt::Key_Down);
    EXPECT_EQ(w->Viewer->CaretIndex(), top.Index + 40);
    QTest::keyClick(w->Viewer, Qt::Key_End);
    // Shows that the caret was really left behind above the page, so its move to the top is due to
    // the jump.
    EXPECT_GT(w->Viewer->PlaceAtTop().Index, top.Index + 40);
    EXPECT_EQ(w->Viewer->CaretIndex(), w->Viewer->PlaceAtTop().Index);
}

} // namespace
} // namespace lectorn
