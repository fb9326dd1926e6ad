// A reader's day: every book's place (kept over re-layouts, saved per book, merged between
// windows), recent books, the contents panel, zoom, schemes and progress.
#include "app/contents_panel.h"
#include "app/main_window.h"
#include "app/reading_places.h"
#include "app/recent_books.h"
#include "app/schemes.h"
#include "book_window.h"
#include "full_disk.h"
#include "testdata.h"
#include "util/limits.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

namespace lectorn {
namespace {

using test::Key;

// Both paths are put together before main runs, whether or not the books are on the disk, so a
// test that opens one of them begins with LECTORN_NEEDS_TESTDATA.
const std::string kUlysses = test::TestData("html/html-gutenberg/ulysses-4300/old/ulyss10h.htm");
const std::string kWarAndPeace = test::TestData("books/war-and-peace_2600-h.htm");

// The line at the top of the view is the one that holds the character.
::testing::AssertionResult ShowsAtTop(ThtmlQuen& v, int index) {
    int shown = 0, wanted = 0;
    const TReadingPlace top = v.PlaceAtTop();
    // Two line tops are compared, not two indices: after a change of width the top line may begin
    // some characters before the index wanted and still hold it. An invalid place has to fail
    // here, since otherwise the two zeros would compare equal and an empty view would pass.
    if (!top.Valid() || !v.LineTopOfIndex(top.Index, shown) || !v.LineTopOfIndex(index, wanted))
        return ::testing::AssertionFailure() << "no line for " << index;
    if (shown != wanted)
        return ::testing::AssertionFailure()
               << "index " << index << " is on the line at " << wanted << ", the top line is at "
               << shown << " (first index " << top.Index << ")";
    return ::testing::AssertionSuccess();
}

// Windows made in one test share the settings under its config folder, so closing one and making
// another stands for a restart of the program, and two at once stand for two running side by side.
class Reading : public test::TFolderTest {
protected:
    std::unique_ptr<TForm1> Window(const std::string& book = "") {
        auto w = std::make_unique<TForm1>(Path("config/lectorn.ini"), book,
                                          std::make_unique<test::TNoDesktop>());
        // The three handlers are set before FormShow, so that what the window says while it starts
        // is recorded too and no dialog waits for a click. A question is answered with yes, which
        // the test of the missing recent book relies on.
        w->ShowError = [this](const std::string& m) { Messages.push_back("error " + m); };
        w->ShowInformation = [this](const std::string& m) { Messages.push_back("info " + m); };
        w->AskQuestion = [this](const std::string& m) {
            Messages.push_back("ask " + m);
            return true;
        };
        // A fixed size makes the lines wrap alike in every window of a test, so a pixel position
        // such as 3000 means the same text until the test itself resizes or zooms.
        w->resize(600, 400);
        w->show();
        w->FormShow();
        return w;
    }
    // A book of many short paragraphs, long enough to scroll far.
    std::string LongBook(const std::string& name) {
        std::string body = "<title>" + name + "</title>";
        // The anchor stands before paragraph 250 of 300, well below the places the tests scroll
        // to, so arriving at it can't be taken for a return to a saved place.
        for (int i = 0; i < 300; ++i)
            body += std::string(i == 250 ? "<a name=\"p\"></a>" : "") + "<p>Paragraph " +
                    std::to_string(i) + " of " + name + " with words to wrap.";
        return Write(name + ".htm", body);
    }

    // What the windows said, in order, each entry led by "error ", "info " or "ask ". Windows of
    // one test add to the same list.
    std::vector<std::string> Messages;
};

TEST_F(Reading, ThePlaceStaysInsideALongParagraphAcrossWidthsAndSizes) {
    LECTORN_NEEDS_TESTDATA();
    ThtmlQuen v;
    v.resize(800, 500);
    v.show();
    v.LoadHtmlFile(kUlysses);
    ASSERT_TRUE(v.FindNext(U"Yes because he never did", true));
    // Deep inside the closing paragraph, a few pixels into the line.
    const int inside = v.CaretIndex() + 30000;
    // The first call brings the line that holds the character to the top. PlaceAtTop then gives
    // that line's first character, and the place under test is this index with an offset of 3
    // pixels.
    v.SetReadingPlace({inside, 0});
    const TReadingPlace place{v.PlaceAtTop().Index, 3};
    v.SetReadingPlace(place);
    ASSERT_LE(place.Index, inside);
    // The character must lie inside the top line and not begin it, between 1 and 299 characters
    // in. This shows that the line was found by what it holds and not by where it starts.
    ASSERT_GT(inside - place.Index, 0);
    ASSERT_LT(inside - place.Index, 300);
    for (const int width : {300, 800, 1200})
        for (const int size : {10, 12, 20}) {
            SCOPED_TRACE("width " + std::to_string(width) + " size " + std::to_string(size));
            v.resize(width, 500);
            v.SetDefFontSize(size);
            // The place must stay equal, offset included, through all nine layouts. If it were
            // taken anew from the top line after each one, it would slip back to that line's start
            // and drift a little with every resize.
            EXPECT_EQ(v.ReadingPlace(), place);
            EXPECT_TRUE(ShowsAtTop(v, place.Index));
            // Guards against a view that fell back to the start of the book while still reporting
            // the old place.
            EXPECT_GT(v.VerticalPos(), 100000);
        }
    // Scrolling makes the place the one shown again.
    v.SetVerticalPos(v.VerticalPos() + 200);
    EXPECT_EQ(v.ReadingPlace(), v.PlaceAtTop());
    EXPECT_GT(v.ReadingPlace().Index, place.Index);
}

TEST_F(Reading, AnEmptyDocumentHasNoPlaceAndAPlaceBeyondTheBookIsIgnored) {
    ThtmlQuen v;
    v.resize(400, 300);
    v.show();
    EXPECT_FALSE(v.ReadingPlace().Valid());
    v.LoadHtmlBuffer("<p>short");
    // The document has far fewer characters than this index. The call must leave the view at the
    // top and the reading place valid, at index 0.
    v.SetReadingPlace({999999, 0});
    EXPECT_EQ(v.VerticalPos(), 0);
    EXPECT_EQ(v.ReadingPlace().Index, 0);
}

TEST_F(Reading, ABookReopensAtItsPlaceFromTheCommandLineButNotForAnAnchor) {
    const std::string book = LongBook("alpha");
    const std::string other = Write("other.htm", "<a href=\"alpha.htm#p\">alpha</a>");
    TReadingPlace place;
    {
        auto w = Window(book);
        w->Viewer->SetVerticalPos(3000);
        place = w->Viewer->ReadingPlace();
        // A place near the start would show at the top of any freshly opened book, so the checks
        // on reopening would prove nothing. This makes sure the window really scrolled.
        ASSERT_GT(place.Index, 1000);
        w->close();
    }
    {
        auto w = Window(book);
        // The narrower window wraps the paragraphs anew, so the old pixel position no longer leads
        // to the same text. Only a place kept as a character index can pass the next check.
        w->resize(450, 380);
        QApplication::processEvents();
        EXPECT_TRUE(ShowsAtTop(*w->Viewer, place.Index));
        EXPECT_EQ(w->Panel1->text().endsWith(" %"), true) << w->Panel1->text().toStdString();
        // Leaving for another book saves the place; a link that names an anchor goes there.
        w->Viewer->SetVerticalPos(6000);
        place = w->Viewer->ReadingPlace();
        w->OpenAsWhatItIs(other);
        // A new TReadingPlaces reads the file itself, so this shows what is on the disk while the
        // window is still open, and not what the window remembers.
        EXPECT_EQ(TReadingPlaces(Path("config/positions")).PlaceOf(book), place);
        w->OpenAsWhatItIs(book);
        EXPECT_TRUE(ShowsAtTop(*w->Viewer, place.Index));
        w->OpenAsWhatItIs(other);
        w->OpenAsWhatItIs(book + "#p");
        int anchorTop = 0;
        ASSERT_TRUE(w->Viewer->LineTopOfIndex(w->Viewer->PlaceAtTop().Index, anchorTop));
        // The saved place was at 6000 pixels, so a position beyond 8000 means that the anchor won
        // over it.
        EXPECT_GT(w->Viewer->VerticalPos(), 8000);
        EXPECT_FALSE(ShowsAtTop(*w->Viewer, place.Index));
        w->close();
    }
    // The message after << is evaluated only when the check fails, that is when the list has an
    // entry, so front is not called on an empty list.
    EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(Reading, ThePlaceIsSavedOnceScrollingStops) {
    const std::string book = LongBook("rest");
    auto w = Window(book);
    // The pause is cut to 100 ms so that the wait of 300 ms below surely outlasts it.
    w->PlaceTimer->setInterval(100);
    w->Viewer->SetVerticalPos(2500);
    EXPECT_TRUE(w->PlaceTimer->isActive());
    const TReadingPlace place = w->Viewer->ReadingPlace();
    // A QTimer fires from the event loop, which this test runs only in qWait further down. Until
    // then the file must not hold the new place: it is written after the pause, not at every
    // scroll.
    EXPECT_NE(TReadingPlaces(Path("config/positions")).PlaceOf(book), place);
    QTest::qWait(300);
    EXPECT_EQ(TReadingPlaces(Path("config/positions")).PlaceOf(book), place);
}

TEST_F(Reading, TwoWindowsEachKeepTheirOwnBooksPlace) {
    const std::string a = LongBook("a"), b = LongBook("b");
    auto first = Window(a);
    auto second = Window(b);
    first->Viewer->SetVerticalPos(2000);
    second->Viewer->SetVerticalPos(4000);
    const TReadingPlace placeA = first->Viewer->ReadingPlace(),
                        placeB = second->Viewer->ReadingPlace();
    ASSERT_NE(placeA.Index, placeB.Index);
    // Both windows were open before either place was saved. If the second one wrote back only what
    // it knew itself, the place of the first would be lost, so a save has to merge with what the
    // file holds by then.
    first->close();
    second->close();
    first.reset();
    second.reset();
    TReadingPlaces places(Path("config/positions"));
    EXPECT_EQ(places.PlaceOf(a), placeA);
    EXPECT_EQ(places.PlaceOf(b), placeB);
    auto again = Window(a);
    EXPECT_TRUE(ShowsAtTop(*again->Viewer, placeA.Index));
    again->OpenAsWhatItIs(b);
    EXPECT_TRUE(ShowsAtTop(*again->Viewer, placeB.Index));
}

TEST_F(Reading, ThePositionsFileKeepsTheNewestAndSurvivesDamage) {
    const std::string file = Path("positions");
    {
        TReadingPlaces places(file);
        // Five more than fit. With a limit of 500 the loop writes books 0 to 504, the five oldest,
        // 0 to 4, are dropped, and 5 is the oldest one left.
        for (int i = 0; i < TReadingPlaces::kMaxPlaces + 5; ++i)
            places.SetPlace("/books/" + std::to_string(i), {i, 0});
        ASSERT_TRUE(places.Save());
    }
    TReadingPlaces read(file);
    EXPECT_FALSE(read.PlaceOf("/books/4").has_value());
    EXPECT_EQ(read.PlaceOf("/books/5"), (TReadingPlace{5, 0}));
    EXPECT_EQ(read.PlaceOf("/books/504"), (TReadingPlace{504, 0}));
    // Values out of all reason are kept within bounds or dropped.
    std::ofstream(file, std::ios::trunc)
        << R"({"places": [{"book": "/b/far", "index": 5, "offset": 2147483647},
                          {"book": "/b/none", "index": -3}, {"index": 4}, 7]})";
    // The huge offset is cut to 10000 and its entry kept. The negative index, the entry without a
    // book and the bare number are dropped one by one, without spoiling the good entry beside
    // them.
    EXPECT_EQ(TReadingPlaces(file).PlaceOf("/b/far"), (TReadingPlace{5, 10000}));
    EXPECT_FALSE(TReadingPlaces(file).PlaceOf("/b/none").has_value());
    // A damaged file reads as empty, is kept aside, and a sound one takes its place. Earlier
    // copies move up a number; the oldest of three goes.
    auto kept = [&file](const std::string& suffix) {
        // A file that can't be opened gives "(none)", so an absent copy differs from an empty one.
        std::ifstream in(file + suffix);
        return in ? std::string((std::istreambuf_iterator<char>(in)), {}) : "(none)";
    };
    // Four kinds of damage: JSON that breaks off, bytes that are no JSON at all, sound JSON with a
    // list where an object belongs, and a file one byte over the size limit.
    const std::vector<std::string> damages = {"{\"places\": [ {\"book\"", "\x01\xff", "[1, 2]",
                                              std::string(kMaxPositionsFileSize + 1, ' ')};
    for (const std::string& damage : damages) {
        std::ofstream(file, std::ios::trunc) << damage;
        TReadingPlaces places(file);
        EXPECT_FALSE(places.PlaceOf("/books/5").has_value());
        places.SetPlace("/books/x", {7, 2});
        ASSERT_TRUE(places.Save());
        EXPECT_EQ(kept(".damaged"), damage);
        EXPECT_EQ(TReadingPlaces(file).PlaceOf("/books/x"), (TReadingPlace{7, 2}));
    }
    // Four rounds leave the last damage in ".damaged", the third in ".damaged.1" and the second in
    // ".damaged.2". The first has been pushed out, so there is no ".damaged.3".
    EXPECT_EQ(kept(".damaged.1"), damages[2]);
    EXPECT_EQ(kept(".damaged.2"), damages[1]);
    EXPECT_EQ(kept(".damaged.3"), "(none)");
}

TEST_F(Reading, APlacesSaveOntoAFullDiskKeepsTheOldFileAndSaysSoOnce) {
    // A small tmpfs in a mount namespace of this test's own, when the test may make one.
    const std::string config = Path("config");
    QDir().mkpath(QString::fromStdString(config));
    if (!test::MountSmallTmpfs(config, "64k"))
        GTEST_SKIP() << "no tmpfs can be mounted here; the settings tests cover the write path";
    // The destructor unmounts even when an ASSERT leaves the test early. It is declared before the
    // streams below and so runs after they are closed; a file still open on the mount would make
    // umount fail as busy.
    struct TUnmount {
        std::string Dir;
        ~TUnmount() { ::umount(Dir.c_str()); }
    } unmount{config};
    const std::string file = Path("config/positions");
    // The text is 3000 characters long so that index 900, set further down, lies inside the book;
    // a place beyond its end would be ignored.
    const std::string book = Write("a.htm", "<title>A</title>" + std::string(3000, 'a'));
    {
        TReadingPlaces places(file);
        places.SetPlace(book, {5, 0});
        ASSERT_TRUE(places.Save());
    }
    // The bytes are read while the disk still has room, to be compared after the failed saves.
    const std::string old = [&] {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }();
    test::FillDisk(Path("config/filler"));
    // The reader opens a book, reads on and quits: every save fails, and it says so once.
    {
        auto w = Window(book);
        w->Viewer->SetReadingPlace({900, 0});
        w->SavePlace();
        w->close();
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), old);
    EXPECT_EQ(TReadingPlaces(file).PlaceOf(book), (TReadingPlace{5, 0}));
    const std::string said = "error Could not save reading places to " + file + ": ";
    // rfind with position 0 tests for a prefix. The reason after the colon comes last and is left
    // open; what counts is that SavePlace and close together give one such message.
    EXPECT_EQ(std::count_if(Messages.begin(), Messages.end(),
                            [&](const std::string& m) { return m.rfind(said, 0) == 0; }),
              1)
        << ::testing::PrintToString(Messages);
    // A failed save must not leave a half-written copy beside the old file, so only the three
    // expected names may be in the folder.
    for (const auto& e : std::filesystem::directory_iterator(config))
        EXPECT_TRUE(e.path().filename() == "positions" || e.path().filename() == "filler" ||
                    e.path().filename() == "lectorn.ini")
            << e.path();
}

TEST_F(Reading, APositionsFileThatIsNoFileIsNeitherReadNorReplaced) {
    const std::string fifo = Path("fifo"), device = Path("device");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a fifo for reading waits until someone writes to it, and /dev/full gives zero bytes
    // without end while every write to it fails. The link looks like an ordinary path until it is
    // followed.
    ASSERT_EQ(::symlink("/dev/full", device.c_str()), 0);
    for (const std::string& file : {fifo, device}) {
        // Reading must not wait for a writer nor read a device for ever; run it apart so that
        // a hang is a failure.
        auto reading = std::async(std::launch::async, [&] {
            TReadingPlaces places(file);
            return std::make_pair(places.PlaceOf("/books/a").has_value(),
                                  places.RecentBooks().size());
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Opening and closing the write end lets a reader stuck on the fifo go on and meet the
            // end of file, so that get below can return. O_NONBLOCK keeps this open from waiting
            // in its turn.
            ADD_FAILURE() << file << " blocks the reader";
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(reading.get(), std::make_pair(false, std::size_t(0))) << file;
        TReadingPlaces places(file);
        std::vector<std::string> told;
        places.OnSaveFailed = [&](const std::string& m) { told.push_back(m); };
        places.SetPlace("/books/a", {3, 0});
        // Save must refuse, and tell the handler exactly once and why.
        EXPECT_FALSE(places.Save()) << file;
        EXPECT_EQ(told, std::vector<std::string>{"Could not save reading places to " + file +
                                                 ": it is not a regular file"});
    }
    // A save that moved a new file over the old name would have put a regular file in place of the
    // fifo or the link, so both are checked to be what they were.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::filesystem::read_symlink(device), "/dev/full");
}

TEST_F(Reading, RecentBooksComeBackAfterARestartAndAMissingOneIsOfferedForRemoval) {
    const std::string a = Write("a.htm", "<title>Alpha</title>a");
    const std::string b = Write("b.htm", "b without a title");
    const std::string gone = Write("gone.htm", "<title>Gone</title>soon gone");
    {
        auto w = Window(gone);
        w->OpenAsWhatItIs(a);
        w->OpenAsWhatItIs(b);
        w->close();
    }
    QFile::remove(QString::fromStdString(gone));
    auto w = Window();
    // The last book read is reopened at start: it heads the list.
    w->RecentBooksMenu->aboutToShow();
    QStringList captions;
    for (QAction* item : w->RecentBooksMenu->actions())
        captions << item->text();
    // The newest comes first: the books were opened as gone, a, b. A book without a title is
    // listed by its file name, and the deleted one stays listed until it is chosen.
    EXPECT_EQ(captions, QStringList({"b.htm", "Alpha", "Gone"}));
    w->RecentBooks->Choose(gone);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("is no longer there"), std::string::npos) << Messages[0];
    // The yes from AskQuestion takes the missing book out, which leaves b.htm at 0 and Alpha at 1,
    // the one triggered next.
    EXPECT_EQ(w->RecentBooksMenu->actions().size(), 2);
    w->RecentBooksMenu->actions()[1]->trigger();
    EXPECT_EQ(w->Viewer->CurrentFileName(), a);
    // Titles are compared without the spaces around them, so " Same " and "Same" clash and both
    // get their file name added. An empty title is replaced by the file name alone.
    EXPECT_EQ(BookCaptions({"/x/a.htm", "/y/b.htm", "/z/c.htm"}, {" Same ", "Same", ""}),
              (std::vector<std::string>{"Same (a.htm)", "Same (b.htm)", "c.htm"}));
}

TEST_F(Reading, TheContentsPanelListsTheChaptersAndJumps) {
    LECTORN_NEEDS_TESTDATA();
    auto w = Window(kWarAndPeace);
    EXPECT_FALSE(w->Contents->isVisible());
    Key(*w, Qt::Key_F9);
    ASSERT_TRUE(w->Contents->isVisible());
    const auto& headings = w->Contents->Headings();
    ASSERT_GT(headings.size(), 300u);
    EXPECT_EQ(headings[0].Text, "WAR AND PEACE");
    // The book has a chapter of this name in many of its parts; find_if takes the first. Its
    // position in Headings is also its row in the list.
    auto chapter = std::find_if(headings.begin(), headings.end(),
                                [](const THeading& h) { return h.Text == "CHAPTER III"; });
    ASSERT_NE(chapter, headings.end());
    EXPECT_EQ(chapter->Level, 2);
    const int row = int(chapter - headings.begin());
    // The indent belongs to the list's caption only: a heading of level 2 gets four spaces there
    // while its Text stays bare.
    EXPECT_TRUE(w->Contents->List->item(row)->text().startsWith("    CHAPTER III"));
    w->Contents->List->setCurrentRow(row);
    QTest::keyClick(w->Contents->List, Qt::Key_Return);
    EXPECT_TRUE(ShowsAtTop(*w->Viewer, chapter->Index));
    // The heading's line starts right at the top, none of it cut off.
    int headingTop = -1;
    ASSERT_TRUE(w->Viewer->LineTopOfIndex(chapter->Index, headingTop));
    EXPECT_EQ(headingTop, w->Viewer->VerticalPos());
    // Pending events are handled first, so that a late change of the current row, caused by the
    // jump itself, would be seen.
    QApplication::processEvents();
    EXPECT_EQ(w->Contents->List->currentRow(), row);
    // Its state comes back.
    w->close();
    auto again = Window(kWarAndPeace);
    EXPECT_TRUE(again->Contents->isVisible());
}

TEST_F(Reading, ZoomStepsThroughTheDialogsSizesKeepingThePlace) {
    auto w = Window(LongBook("z"));
    w->Viewer->SetVerticalPos(2500);
    const TReadingPlace place = w->Viewer->ReadingPlace();
    struct Step {
        int key;
        int size;
    };
    // From 12 the keys lead to 13, 14, back to 13, and Ctrl+0 returns to 12. The equals key zooms
    // in as well, since plus shares that key on many keyboards and needs Shift there.
    const Step steps[] = {
        {Qt::Key_Plus, 13}, {Qt::Key_Equal, 14}, {Qt::Key_Minus, 13}, {Qt::Key_0, 12}};
    for (const Step& s : steps) {
        Key(*w, s.key, Qt::ControlModifier);
        EXPECT_EQ(w->Viewer->DefFontSize(), s.size) << s.key;
        EXPECT_TRUE(ShowsAtTop(*w->Viewer, place.Index));
    }
    // Thirty steps are more than the sizes there are, so the zoom has to stop at the largest, 24,
    // and then at the smallest, 6.
    for (int i = 0; i < 30; ++i)
        w->Zoom(1);
    EXPECT_EQ(w->Viewer->DefFontSize(), 24);
    for (int i = 0; i < 30; ++i)
        w->Zoom(-1);
    EXPECT_EQ(w->Viewer->DefFontSize(), 6);
    // A wheel notch counts 120, so 240 is two steps up: from 6 over 7 to 8. The event goes to the
    // inner panel, where the mouse would be.
    QWheelEvent wheel(QPointF(50, 50), w->Viewer->mapToGlobal(QPointF(50, 50)), {}, {0, 240},
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(TViewerProbe::Panel(*w->Viewer), &wheel);
    EXPECT_EQ(w->Viewer->DefFontSize(), 8);
    w->close();
    EXPECT_EQ(Window()->Viewer->DefFontSize(), 8);
}

TEST_F(Reading, SchemesReadWellAndComeBackWhole) {
    ASSERT_EQ(Schemes().size(), 3u);
    for (const TScheme& s : Schemes()) {
        SCOPED_TRACE(s.Name);
        EXPECT_GE(ContrastRatio(s.Background, s.Text), 7.0);
        EXPECT_GE(ContrastRatio(s.Background, s.Link), 4.5);
    }
    EXPECT_NEAR(ContrastRatio(clWhite, clBlack), 21.0, 1e-9);
    // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05. Pure blue has a
    // luminance of 0.0722, which gives 1.05 / 0.1222, or about 8.59; black gives 1.05 / 0.05, or
    // 21.
    EXPECT_NEAR(ContrastRatio(clWhite, clBlue), 8.59, 0.01);
    const TScheme& night = Schemes()[2];
    {
        auto w = Window(Write("n.htm", "<a href=\"x.htm\">a link</a>"));
        w->SchemeItems[2]->trigger();
        EXPECT_EQ(w->Viewer->DefBackground(), night.Background);
        w->close();
    }
    auto w = Window();
    EXPECT_EQ(w->Viewer->DefBackground(), night.Background);
    EXPECT_EQ(w->Viewer->DefFontColor(), night.Text);
    EXPECT_EQ(w->Viewer->DefHotSpotColor(), night.Link);
    EXPECT_TRUE(w->SchemeItems[2]->isChecked());
}

TEST_F(Reading, FullScreenTogglesAndEscapeLeavesIt) {
    auto w = Window(Write("f.htm", "text"));
    Key(*w, Qt::Key_F11);
    EXPECT_TRUE(w->FullScreenItem->isChecked());
    Key(*w, Qt::Key_Escape);
    // The menu item and the window are checked apart, because Escape has to bring both back
    // together.
    EXPECT_FALSE(w->FullScreenItem->isChecked());
    EXPECT_FALSE(w->isFullScreen());
}

TEST_F(Reading, TabReachesTheThirdLinkAndEnterFollowsIt) {
    for (const char* name : {"one", "two", "three"})
        Write(std::string(name) + ".htm", std::string("<title>") + name + "</title>" + name);
    // The second link has a bold part inside, so its text is made of two runs and must still be
    // read as one link, "the second".
    std::string page = "<p>See <a href=\"one.htm\">the first</a> and <a href=\"two.htm\">the "
                       "<b>second</b></a> link.";
    for (int i = 0; i < 120; ++i)
        page += "<p>Filler paragraph " + std::to_string(i) + ".";
    page += "<p>And <a href=\"three.htm\">the third</a>.";
    auto w = Window(Write("links.htm", page));
    Key(*w, Qt::Key_Tab);
    EXPECT_EQ(w->Viewer->FocusedLinkText(), U"the first");
    Key(*w, Qt::Key_Tab);
    EXPECT_EQ(w->Viewer->FocusedLinkText(), U"the second");
    Key(*w, Qt::Key_Tab);
    EXPECT_EQ(w->Viewer->FocusedLinkText(), U"the third");
    // Out of sight below, so the page scrolled to it.
    EXPECT_GT(w->Viewer->VerticalPos(), 1000);
    Key(*w, Qt::Key_Backtab);
    // The URL is given as the page writes it, relative, whereas the file opened below is reported
    // with its full path.
    EXPECT_EQ(w->Viewer->FocusedLinkURL(), "two.htm");
    Key(*w, Qt::Key_Tab);
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(w->Viewer->CurrentFileName(), Path("three.htm"));
    // The framed link belongs to the page that was left; the new page starts with none.
    EXPECT_EQ(w->Viewer->FocusedLinkText(), U"");
}

TEST_F(Reading, TabReachesLinksInTableCellsInTextOrder) {
    auto w = Window(Write("toc.htm", "<a href=\"a.htm\">before</a><table><tr><td><a "
                                     "href=\"b.htm\">left</a><td><a href=\"c.htm\">right</a>"
                                     "</table><a href=\"d.htm\">after</a>"));
    std::vector<std::u32string> order;
    for (int i = 0; i < 4; ++i) {
        Key(*w, Qt::Key_Tab);
        order.push_back(w->Viewer->FocusedLinkText());
    }
    // The cells come between the links before and after the table, left before right, as they
    // stand in the source.
    EXPECT_EQ(order, (std::vector<std::u32string>{U"before", U"left", U"right", U"after"}));
}

TEST_F(Reading, AScreenReaderReadsTheVisibleLines) {
    auto w = Window(LongBook("read"));
    w->Viewer->SetVerticalPos(4000);
    QApplication::processEvents();
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(w->Viewer);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->role(), QAccessible::Document);
    EXPECT_EQ(page->text(QAccessible::Name), "read");
    QAccessibleTextInterface* text = page->textInterface();
    ASSERT_NE(text, nullptr);
    // The text as read out: each paragraph's line break besides its characters.
    EXPECT_GT(text->characterCount(), w->Viewer->IndexCount());
    // The top visible line, found by its place on the screen, and the lines after it.
    int offset = -1;
    // The top edge may fall where there is no text, and offsetAtPoint then gives -1. The search
    // goes down a pixel at a time until a line answers.
    for (int y = 1; y < 60 && offset < 0; ++y)
        offset = text->offsetAtPoint(TViewerProbe::Panel(*w->Viewer)->mapToGlobal(QPoint(14, y)));
    ASSERT_GE(offset, 0);
    int start = 0, end = 0, previous = -1;
    for (int line = 0; line < 5; ++line) {
        const QString shown =
            line == 0 ? text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end)
                      : text->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end);
        SCOPED_TRACE(shown.toStdString());
        ASSERT_TRUE(shown.startsWith("Paragraph "));
        const int number = shown.section(' ', 1, 1).toInt();
        // After scrolling to 4000 the paragraphs on screen are well past 50, so reading that began
        // at the start of the book would fail here. The number is the second word of the line:
        // "Paragraph 57 of read" gives 57.
        EXPECT_GT(number, 50);
        if (previous >= 0) {
            EXPECT_EQ(number, previous + 1);
        }
        previous = number;
        // Each line's first character is where the screen shows it.
        EXPECT_TRUE(text->characterRect(start).intersects(
            QRect(TViewerProbe::Panel(*w->Viewer)->mapToGlobal(QPoint(0, 0)),
                  TViewerProbe::Panel(*w->Viewer)->size())));
        // The next round asks for the line after this one. Without moving the offset on it would
        // get the same line again.
        offset = start;
    }
    // The caret, the selection and the framed link.
    w->Viewer->SelectAll();
    int from = -1, to = -1;
    text->selection(0, &from, &to);
    // The selection is given in the offsets of the text as read out, so its end is characterCount
    // and not the smaller IndexCount.
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, text->characterCount()));
    auto links = Window(Write("l.htm", "<a href=\"x.htm\">the way out</a>"));
    Key(*links, Qt::Key_Tab);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(links->Viewer)->text(QAccessible::Description),
              "Link: the way out");
}

TEST_F(Reading, HiddenWidgetsAndUnusedHistoryItemsAreNotExposed) {
    auto w = Window(Write("a.htm", "<title>A</title>a"));
    w->OpenAsWhatItIs(Write("b.htm", "<title>B</title>b"));
    // Everything assistive technology can reach from the window.
    std::vector<QObject*> reached;
    // The lambda calls itself and so needs a std::function with a name. The depth limit ends the
    // walk even if the tree of objects led back into itself.
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
        if (!a || depth > 12)
            return;
        reached.push_back(a->object());
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(w.get()), 0);
    auto has = [&](QObject* o) {
        return std::find(reached.begin(), reached.end(), o) != reached.end();
    };
    EXPECT_TRUE(has(w->Viewer));
    EXPECT_FALSE(has(w->Panel2));
    EXPECT_FALSE(has(w->mypos1));
    // The contents panel starts hidden and is not opened in this test, so it must not be
    // reachable.
    EXPECT_FALSE(has(w->Contents));
    QAccessibleInterface* history = QAccessible::queryAccessibleInterface(w->HistoryMenuItem);
    ASSERT_NE(history, nullptr);
    // Two books were opened, so two entries are exposed; the history items not yet in use must not
    // be counted.
    EXPECT_EQ(history->childCount(), 2);
    // value gives null for an index out of range, so a menu that is too short fails the comparison
    // instead of crashing the test.
    EXPECT_EQ(w->HistoryMenuItem->actions().value(1), w->HistoryItems[1]);
}

} // namespace
} // namespace lectorn
