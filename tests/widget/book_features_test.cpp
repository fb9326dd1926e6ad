// The main window's answers to a book's META details, META refresh, background sound and
// include commands, offscreen. The program runs in another folder than the books, so every
// name a book gives must be found beside the book. Sound output is a recorded player.
#include "app/background_sound.h"
#include "app/book_info.h"
#include "app/main_window.h"
#include "app/meta_refresh.h"
#include "no_desktop.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace lectorn {
namespace {

// Records what the reader asks of the player; the test reports the ends of opens and plays.
struct TRecordedPlayer : TMediaPlayer {
    // Keeps a reference to the test's list, so what was recorded can be read without access to the
    // player, which belongs to the sound object. The list has to outlive the player.
    explicit TRecordedPlayer(std::vector<std::string>& log) : Log(log) {}
    void Open(const std::string& file) override { Log.push_back("open " + file); }
    void Play() override { Log.push_back("play"); }
    void Close() override { Log.push_back("close"); }
    std::vector<std::string>& Log;
};

class BookFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Books.isValid() && Elsewhere.isValid());
        // Remembered before the change, so that TearDown can leave the folder again before the
        // temporary folders are removed with the fixture.
        FSavedDir = QDir::currentPath();
        QDir::setCurrent(Elsewhere.path());
    }
    void TearDown() override { QDir::setCurrent(FSavedDir); }

    std::string Path(const std::string& name) const {
        return Books.filePath(QString::fromStdString(name)).toStdString();
    }
    // Replaces a file already there, which lets a test reuse one name for several books. The
    // stream is closed before the path is returned, so the book can be loaded at once.
    std::string Write(const std::string& name, const std::string& html) {
        std::ofstream(Path(name)) << html;
        return Path(name);
    }
    // Opens a window without a book and gives it a sound object that resolves names through the
    // viewer and makes recording players. Errors and information go into the same list without a
    // mark, so tests that expect neither just check that it is empty.
    std::unique_ptr<TForm1> Window() {
        auto w = std::make_unique<TForm1>(Books.filePath("config/lectorn.ini").toStdString(), "",
                                          std::make_unique<test::TNoDesktop>());
        w->ShowError = [this](const std::string& m) { Messages.push_back(m); };
        w->ShowInformation = [this](const std::string& m) { Messages.push_back(m); };
        // The lambda takes the window's plain address and not the local pointer w: the address
        // stays the same when w is returned, while a reference to w would not outlive this
        // function.
        TForm1* window = w.get();
        w->Sound = std::make_unique<TBackgroundSound>(
            [window](const std::string& name) { return window->Viewer->ExpandSourceName(name); },
            [this] { return std::make_unique<TRecordedPlayer>(Sounds); });
        w->show();
        return w;
    }
    // Reads the page by selecting all of it, which replaces any selection. Characters beyond ASCII
    // become "?", and line ends at the end of the page are cut so that expectations can be written
    // as plain words.
    static std::string Text(TForm1& w) {
        w.Viewer->SelectAll();
        std::string text;
        for (char32_t c : w.Viewer->SelectedText())
            text += c < 128 ? char(c) : '?';
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // The visible detail items, "hint=caption" each.
    static std::vector<std::string> Details(const TForm1& w) {
        // Goes by the menu's own order, so the order of the tags in a book has no influence on the
        // result.
        std::vector<std::string> shown;
        for (int i = 0; i < TBookInfo::kDetailCount; ++i) {
            const QAction* item = w.BookInfo->Items[std::size_t(i)];
            if (item->isVisible())
                shown.push_back(item->toolTip().toStdString() + "=" + w.BookInfo->Caption(i));
        }
        return shown;
    }

    // Books holds the files and Elsewhere is the current folder, so a name resolved against the
    // current folder would not find the book's files.
    QTemporaryDir Books, Elsewhere;
    std::vector<std::string> Messages;
    std::vector<std::string> Sounds;

private:
    QString FSavedDir;
};

using Strings = std::vector<std::string>;

TEST_F(BookFeatures, TheInfoMenuShowsTheDetailsOfTheBookOpened) {
    const std::string book = Write(
        "a.htm", "<title>Alpha &amp; Co</title>"
                 "<meta name=Author content=\"First Author\">"
                 "<meta name=CREATOR content=\"Second Author\">"
                 "<meta name=isbn content=12345><meta name=rights content=\"\">"
                 "<meta name=Publisher content=\"Old\"><meta name=PUBLISHER content=\"New\">"
                 "<meta http-equiv=title content=\"not a name\"><meta name=colour content=red>"
                 "<meta name=Year content=1999><meta name=LANGUAGE content=de>"
                 "<meta name=identifier content=\"urn:x:1\">text");
    auto w = Window();
    w->OpenHtmlBook(book);
    // Author and creator fill the same item and the later tag wins, as "New" does for the
    // publisher. Names match in any letter case. The empty rights, the unknown colour and the
    // http-equiv title add nothing.
    EXPECT_EQ(Details(*w),
              (Strings{"Author=Second Author", "Title / Chapter=Alpha & Co", "Book=Alpha & Co",
                       "Publisher=New", "Year=1999", "ISBN=ISBN: 12345", "Language=Language: de",
                       "Identifier=Identifier: urn:x:1"}));
    // Qt takes a single "&" in an action's text as the mark of a shortcut letter, so it is doubled
    // to be shown.
    EXPECT_EQ(w->BookInfo->Booktitle1->text(), "Alpha && Co");
    EXPECT_EQ(w->BookInfo->Note->text(), "NOTE:  Info Feature Incomplete in this Version");
    EXPECT_TRUE(w->BookInfo->Note->isVisible());
    EXPECT_EQ(w->Info1->menuAction()->toolTip(), "Book Information");
    EXPECT_EQ(w->windowTitle(), "Lectorn " + QString::fromStdString(book));
}

TEST_F(BookFeatures, AnItemHiddenByOneBookStaysHiddenUntilTheNextBookIsOpened) {
    const std::string a = Write("a.htm", "<meta name=author content=Ann>a");
    const std::string b =
        Write("b.htm",
              "<title>Bee</title><meta name=author content=Bob><meta name=subject content=Bees>b");
    auto w = Window();
    w->OpenHtmlBook(a);
    EXPECT_EQ(Details(*w), (Strings{"Author=Ann"}));
    // Followed as a link: the subject is filled but stays hidden, the author is replaced.
    w->Viewer->LoadHtmlFile(b);
    // Item 9 is the subject: its caption is filled by the followed book although the item itself
    // is still hidden.
    EXPECT_EQ(w->BookInfo->Caption(9), "Bees");
    EXPECT_EQ(Details(*w), (Strings{"Author=Bob"}));
    // The same file opened as a book of its own, not followed as a link, brings its hidden items
    // back.
    w->OpenHtmlBook(b);
    EXPECT_EQ(Details(*w),
              (Strings{"Author=Bob", "Title / Chapter=Bee", "Book=Bee", "Subject=Bees"}));
    // A book that cannot be opened leaves no empty entry in the menu.
    EXPECT_ANY_THROW(w->OpenHtmlBook(Path("missing.htm")));
    EXPECT_TRUE(Details(*w).empty());
}

TEST_F(BookFeatures, ARefreshLoadsItsTargetBesideTheBookAfterTheDelay) {
    Write("Next.htm", "<title>Next Page</title>arrived");
    const std::string a = Write("a.htm", "<title>First</title>"
                                         "<meta http-equiv=refresh content=\"3; URL=next.htm\">a");
    auto w = Window();
    w->OpenHtmlBook(a);
    // The request only starts the timer: 3 seconds become 3000 milliseconds, and the viewer must
    // still show the first book after pending events have run.
    ASSERT_TRUE(w->MetaTimer->isActive());
    EXPECT_EQ(w->MetaTimer->interval(), 3000);
    // The target is placed beside the book and keeps the spelling used in the tag, although the
    // file on disk is Next.htm; loading it below shows that the difference in case does no harm.
    EXPECT_EQ(w->Refresh->RefreshFileName(), Path("next.htm"));
    EXPECT_EQ(w->Refresh->RefreshFromFile(), a);
    QApplication::processEvents();
    EXPECT_EQ(w->Viewer->CurrentFileName(), a);
    // The delay passes.
    w->MetaTimer->start(0);
    // The timer was restarted with no delay, so the wait is only for the event loop; 5000
    // milliseconds is the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Viewer->Title() == "Next Page"; }, 5000));
    EXPECT_EQ(w->windowTitle(), " Lectorn Next Page");
    EXPECT_FALSE(w->MetaTimer->isActive());
    EXPECT_TRUE(Messages.empty());
}

TEST_F(BookFeatures, ARefreshIsDroppedWhenTheReaderMovedOnOrItsTargetIsMissing) {
    Write("next.htm", "<title>Next</title>");
    const std::string other = Write("other.htm", "<title>Other</title>");
    const std::string a = Write("a.htm", "<meta http-equiv=refresh content=\"3; url=next.htm\">a");
    auto w = Window();
    w->OpenHtmlBook(a);
    ASSERT_TRUE(w->MetaTimer->isActive());
    w->Viewer->LoadHtmlFile(other); // a link followed first
    // The timer fires while the viewer shows another book than the one that asked for the refresh,
    // so the request must come to nothing.
    w->MetaTimer->start(0);
    QTest::qWait(20);
    EXPECT_EQ(w->Viewer->Title(), "Other");

    for (const char* content :
         {"2; url=gone.htm", "2; url=", "2; url=http://example.org/next.htm"}) {
        // Stopped first, so that an active timer afterwards could only come from the book opened
        // next. A missing file, an empty name and a web address must not start it.
        w->MetaTimer->stop();
        w->OpenHtmlBook(
            Write("b.htm", std::string("<meta http-equiv=refresh content=\"") + content + "\">b"));
        EXPECT_FALSE(w->MetaTimer->isActive()) << content;
    }
    // A new request restarts the timer with its own delay and target.
    w->OpenHtmlBook(Write("c.htm", "<meta http-equiv=refresh content=\"7; url=next.htm#end\">c"));
    EXPECT_EQ(w->MetaTimer->interval(), 7000);
    // The anchor stays on the name, outside the part that is looked up as a file.
    EXPECT_EQ(w->Refresh->RefreshFileName(), Path("next.htm") + "#end");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(BookFeatures, BackgroundSoundPlaysItsLoopCountAndStopsAtTheNextBook) {
    struct Case {
        const char* loop;
        int plays;
    } cases[] = {{" LOOP=-1", 9999}, {" LOOP=0", 1}, {" LOOP=3", 3}, {"", 1}};
    auto w = Window();
    for (const Case& c : cases) {
        w->Viewer->LoadHtmlFile(
            Write("s.htm", std::string("<bgsound src=Tune.wav") + c.loop + ">music"));
        ASSERT_FALSE(Sounds.empty());
        // Only the last entry is compared, since closing an earlier sound may be recorded before
        // it.
        ASSERT_EQ(Sounds.back(), "open " + Path("Tune.wav")) << c.loop;
        Sounds.clear();
        // The first report means that the file is open and starts the first play; each later one
        // ends a play. With LOOP=3 the reports give play, play, play and then close, so the number
        // of plays equals the number of reports inside the loop.
        w->Sound->MediaPlayerNotify(true); // opened
        for (int i = 0; i < c.plays; ++i)
            w->Sound->MediaPlayerNotify(true); // one play over
        Strings expected(std::size_t(c.plays), "play");
        expected.push_back("close");
        EXPECT_EQ(Sounds, expected) << c.loop;
    }
    // A sound the system cannot play reports failure: nothing is played.
    Write("tune.wav", "not a sound");
    w->Viewer->LoadHtmlFile(Write("t.htm", "<bgsound src=TUNE.WAV loop=2>"));
    Sounds.clear();
    // A failed open must not lead to a play, even though the tag asks for two.
    w->Sound->MediaPlayerNotify(false);
    EXPECT_TRUE(Sounds.empty());
    // Another book stops the sound, found on disk in its own letter case.
    w->Viewer->LoadHtmlFile(Write("u.htm", "<bgsound src=TUNE.WAV loop=-1>"));
    EXPECT_EQ(Sounds, (Strings{"close", "open " + Path("tune.wav")}));
    w->Sound->MediaPlayerNotify(true);
    w->Sound->MediaPlayerNotify(true);
    // The count starts at 9999 for an endless loop and drops by one for each play begun: once
    // after opening and once after the first play ended.
    EXPECT_EQ(w->Sound->LoopCount(), 9997);
    Sounds.clear();
    w->OpenHtmlBook(Write("quiet.htm", "quiet"));
    EXPECT_EQ(Sounds, (Strings{"close"}));
}

TEST_F(BookFeatures, IncludeCommandsInsertFilesDatesAndTimes) {
    Write("Part.htm", "<b>included</b> text");
    // Includes itself. The inner command must give nothing, or loading would never end; the
    // expected "[self]" shows one level.
    Write("self.htm", "[self<!--#include file=\"self.htm\"-->]");
    // Dates and times are written in the system's short format, so the expectations are made from
    // the same locale and not from fixed text.
    const QLocale locale = QLocale::system();
    struct Case {
        std::string html, text;
    } cases[] = {
        {"a<!--#include file=\"part.htm\"-->b", "aincluded textb"},
        {"a<!--#INCLUDE FILE=part.htm -->b", "aincluded textb"},
        {"a<!--#include file=\"missing.htm\"-->b", "ab"},
        {"a<!--#include virtual=\"part.htm\"-->b", "ab"},
        {"a<!--#include-->b<!--#echo var=\"x\"-->c", "abc"},
        {"a<!--#include file=\"self.htm\"-->b", "a[self]b"},
        {"<!--#Date-->", locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString()},
    };
    auto w = Window();
    // Each round writes the same book name anew, so the text compared must come from a fresh load.
    // Commands that are unknown, lack a file or name a missing one leave no trace.
    for (const Case& c : cases) {
        w->Viewer->LoadHtmlFile(Write("book.htm", c.html));
        EXPECT_EQ(Text(*w), c.text) << c.html;
    }
    // Coming from a book in another folder with a BASE of its own changes nothing.
    QDir(QString::fromStdString(Path(""))).mkdir("sub");
    w->Viewer->LoadHtmlFile(Write("sub/based.htm", "<base href=\"file:///nowhere/\">x"));
    // The include must be looked up beside this book, not in sub and not under the BASE of the
    // page shown before it.
    w->Viewer->LoadHtmlFile(Write("book.htm", "a<!--#include file=\"part.htm\"-->b"));
    EXPECT_EQ(Text(*w), "aincluded textb");
    // The time may move on by a minute while the book loads.
    const QString before = locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    w->Viewer->LoadHtmlFile(Write("book.htm", "<!--#time-->"));
    const QString after = locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    // Taken before and after loading, so one of the two fits even if the minute changes in
    // between.
    EXPECT_TRUE(Text(*w) == before.toStdString() || Text(*w) == after.toStdString()) << Text(*w);
    EXPECT_TRUE(Messages.empty());
}

} // namespace
} // namespace lectorn
