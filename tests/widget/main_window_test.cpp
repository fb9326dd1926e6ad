// The reader's main window offscreen: settings, captions, command enabling, history menu,
// link routing and the font dialog. Desktop requests are recorded, not carried out.
#include "app/find_dialog.h"
#include "app/font_form.h"
#include "app/image_form.h"
#include "app/main_window.h"
#include "app/picture_viewer.h"
#include "app/search_panel.h"
#include "app/window_placement.h"
#include "book_window.h"
#include "document/text_line.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "testdata.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include <fstream>

#include "../unit/images/image_fixtures.h"

namespace lectorn {
namespace {

// Turns desktop requests into lines of text, so a routing decision can be checked by comparing
// strings. The log is held by reference and belongs to the caller, so it has to outlive the window
// that owns this object.
struct TRecordedDesktop : TDesktopServices {
    explicit TRecordedDesktop(std::vector<std::string>& log) : Log(log) {}
    bool OpenUrl(const std::string& url) override {
        Log.push_back("url " + url);
        // The request is logged before the outcome is decided, so a refused address still appears
        // in the log. A case asks for the failure by putting "nohandler" into its URL.
        return url.find("nohandler") == std::string::npos;
    }
    void PlaySound(const std::string& file) override { Log.push_back("sound " + file); }
    void StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        std::string s = "run " + program;
        // Each argument gets its own brackets, so two arguments, "[one] [two]", cannot be mistaken
        // for a single one holding a space, "[one two]".
        for (const auto& a : args)
            s += " [" + a + "]";
        Log.push_back(s);
    }
    void PlayMedia(const std::string& file) override { Log.push_back("media " + file); }
    void StartSelf(const std::string& book, int left, int top) override {
        Log.push_back("self " + book + " at " + std::to_string(left) + "," + std::to_string(top));
    }
    std::vector<std::string>& Log;
};

// Holds what the windows of one case share: the request log, the messages and the answer given to
// questions. Windows are locals of the test body, so they are destroyed before these members,
// which their callbacks and desktop refer to.
class MainWindow : public test::TFolderTest {
protected:
    // Builds and shows a window on config/lectorn.ini in the test's folder. A second window in the
    // same case therefore starts from what the first one saved. An empty book name leaves the
    // choice to the settings. The book is not loaded here: tests call FormShow for that, after any
    // preparation of their own.
    std::unique_ptr<TForm1> Window(const std::string& book = "") {
        auto w = std::make_unique<TForm1>(Path("config/lectorn.ini"), book,
                                          std::make_unique<TRecordedDesktop>(Log));
        // The three callbacks take the place of message boxes, which would wait for a user. The
        // prefix keeps the kind of message visible, so "error", "info" and "ask" can share one
        // list in the order they came.
        w->ShowError = [this](const std::string& m) { Messages.push_back("error " + m); };
        w->ShowInformation = [this](const std::string& m) { Messages.push_back("info " + m); };
        w->AskQuestion = [this](const std::string& m) {
            Messages.push_back("ask " + m);
            // Read at the moment of the question, so a test can change Answer between two calls on
            // the same window.
            return Answer;
        };
        w->show();
        return w;
    }
    static std::string Title(const TForm1& w) { return w.windowTitle().toStdString(); }

    std::vector<std::string> Log;
    std::vector<std::string> Messages;
    bool Answer = true;
};

// No file of this name is created, so each value read is a fallback. The last book is compared by
// its ending alone, because the folder before it depends on where the program runs.
TEST_F(MainWindow, FirstStartUsesTheDefaults) {
    const TReaderSettings s = ReadSettings(TIniFile(Path("config/none.ini")));
    EXPECT_EQ(std::make_tuple(s.Left, s.Top, s.Width, s.Height), std::make_tuple(50, 50, 600, 400));
    EXPECT_EQ(QString::fromStdString(s.LastBook).endsWith("/license.html"), true) << s.LastBook;
    EXPECT_EQ(s.FontName, "Verdana");
    EXPECT_EQ(s.FontSize, 12);
    EXPECT_EQ(s.FontColor, clBlack);
    EXPECT_EQ(s.Background, clWhite);
    EXPECT_EQ(s.Position, "0");
}

// Tries each limit and the value one step past it: 24 and 6 are kept, while 25 and 5 come back as
// the limits. The lowest 32-bit integer and zero go to the lower limit as well.
TEST_F(MainWindow, AFontSizeOutOfReachIsKeptWithinTheZoomsRange) {
    for (const auto& [written, read] :
         std::vector<std::pair<std::string, int>>{{"1000000", kMaxFontSize},
                                                  {"25", kMaxFontSize},
                                                  {"24", 24},
                                                  {"6", 6},
                                                  {"5", kMinFontSize},
                                                  {"-2147483648", kMinFontSize},
                                                  {"0", kMinFontSize}}) {
        const TIniFile ini = TIniFile::FromText("x.ini", "[view]\nsize=" + written + "\n");
        EXPECT_EQ(ReadSettings(ini).FontSize, read) << written;
    }
}

TEST_F(MainWindow, ALineSpacingIsTheBooksOwnOrWithinOneToTwo) {
    for (const auto& [written, read, style] :
         std::vector<std::tuple<std::string, double, std::string>>{
             {"", 0, ""},
             {"1.5", 1.5, "line-height: 1.5"},
             {"2", 2, "line-height: 2"},
             {"3", kMaxLineSpacing, "line-height: 2"},
             {"0.5", kMinLineSpacing, "line-height: 1"},
             {"1.333333", 1.333333, "line-height: 1.33"},
             {"0", 0, ""},
             {"-1", 0, ""},
             {"wide", 0, ""},
             {"1.5x", 0, ""}}) {
        const TIniFile ini = TIniFile::FromText("x.ini", "[view]\nlinespacing=" + written + "\n");
        const TReaderSettings s = ReadSettings(ini);
        EXPECT_EQ(s.LineSpacing, read) << written;
        EXPECT_EQ(ReaderStyle(s), style) << written;
        // The round trip stays within this ini object: it is filled and read again without a call
        // to UpdateFile.
        TIniFile out(Path("config/spacing.ini"));
        WriteSettings(out, s);
        // Two decimals survive saving. For 1.333333, times 100 is 133.3333, which rounds to 133
        // and gives 1.33, the same figure the style carries.
        EXPECT_EQ(ReadSettings(out).LineSpacing, std::round(read * 100) / 100) << written;
    }
    // The window gives the viewer the reader's style, and keeps the setting it has no control
    // for when it saves.
    TIniFile ini(Path("config/lectorn.ini"));
    ini.WriteString("view", "linespacing", "1.5");
    // The setting has to be on disk before the window is made, since the window opens the file by
    // its path and does not see this object.
    ASSERT_TRUE(ini.UpdateFile());
    {
        auto w = Window(Write("s.htm", "s"));
        w->FormShow();
        EXPECT_EQ(w->Viewer->ReaderStyle(), "line-height: 1.5");
        // The window writes its settings back here. The check after the block reads the file anew,
        // so a save that dropped the unknown-to-the-menu spacing would show up as 0.
        w->SaveSettings();
    }
    EXPECT_EQ(ReadSettings(TIniFile(Path("config/lectorn.ini"))).LineSpacing, 1.5);
}

// The window gives the line spacing to the viewer as it starts, for a plain-text book as for
// an HTML one: the book reopens at its place, its lines that far apart.
TEST_F(MainWindow, ATextBookTakesTheLineSpacingAtItsPlace) {
    // Three hundred lines make the book much taller than the window, so a place halfway down is
    // well away from the top.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Line " + std::to_string(i) + " of a plain-text book\n";
    const std::string book = Write("book.txt", text);
    // The pitch and font size in pixels of the book's lines: one pair, as they share a font.
    const auto pitches = [](TForm1& w) {
        const TSectionList& doc = TViewerProbe::Document(*w.Viewer);
        // A set folds equal pairs into one, so a size of 1 proves that the text lines agree in
        // both pitch and font size. Sections that are not text lines fail the cast and are passed
        // over.
        std::set<std::pair<int, int>> seen;
        for (std::size_t i = 0; i < doc.Count(); ++i)
            if (const auto* line = dynamic_cast<const TTextLine*>(doc[i]))
                seen.emplace(line->FlowHeight, line->Font().PixelSize());
        return seen;
    };
    int index = 0, own = 0;
    {
        // The first window runs without a line spacing and supplies the book's natural pitch for
        // comparison. Its SaveSettings also records the book, which is how the second window can
        // be opened without a name.
        auto w = Window(book);
        w->FormShow();
        const auto seen = pitches(*w);
        ASSERT_EQ(seen.size(), 1u);
        own = seen.begin()->first;
        w->Viewer->SetReadingPlace({w->Viewer->IndexCount() / 2, 0});
        // The index is read back from the viewer instead of being taken from the request, so the
        // later comparison uses the place where the view really came to rest.
        index = w->Viewer->PlaceAtTop().Index;
        ASSERT_GT(index, 0);
        w->SaveSettings();
    }
    // Opened after the first window is gone, so it starts from the saved settings and adds the
    // spacing to them. Opened earlier, it would lack the saved book and would write the file
    // without it.
    TIniFile ini(Path("config/lectorn.ini"));
    ini.WriteString("view", "linespacing", "1.5");
    ASSERT_TRUE(ini.UpdateFile());
    auto w = Window();
    w->FormShow();
    EXPECT_EQ(w->Viewer->CurrentFileName(), book);
    const auto seen = pitches(*w);
    ASSERT_EQ(seen.size(), 1u);
    const auto [pitch, pixels] = *seen.begin();
    // One and a half times the font size in whole pixels, with a half rounded up: 16 pixels give
    // 49 / 2 = 24, and 15 give 46 / 2 = 23.
    EXPECT_EQ(pitch, (pixels * 3 + 1) / 2);
    // Guards against a font whose natural pitch already equals the expected one, in which case the
    // check above would pass without the setting having any effect.
    EXPECT_NE(pitch, own);
    // The place is compared by its index in the text, since pixel offsets change along with the
    // line pitch.
    EXPECT_EQ(w->Viewer->PlaceAtTop().Index, index);
}

// Writes a full set of values, saves them and reads them through a new object, so the values pass
// through the file. The negative left edge checks that the sign survives.
TEST_F(MainWindow, WrittenSettingsReadBackTheSame) {
    TReaderSettings s;
    s.LastBook = "/books/My Book.htm";
    // The number is 3 * 65536 + 10: a 3 in the upper 16 bits and a 10 in the lower ones. It is
    // kept as a string, so text that is not a number can be carried too.
    s.Position = "196618";
    s.Top = 12;
    s.Left = -3;
    s.Width = 800;
    s.Height = 700;
    s.FontName = "Arial";
    s.FontColor = RGB(1, 2, 3);
    s.FontSize = 18;
    s.Background = clBtnFace;
    TIniFile out(Path("config/a.ini"));
    WriteSettings(out, s);
    ASSERT_TRUE(out.UpdateFile());
    const TReaderSettings r = ReadSettings(TIniFile(Path("config/a.ini")));
    EXPECT_EQ(r.LastBook, s.LastBook);
    EXPECT_EQ(r.Position, s.Position);
    EXPECT_EQ(std::make_tuple(r.Top, r.Left, r.Width, r.Height), std::make_tuple(12, -3, 800, 700));
    EXPECT_EQ(r.FontName, "Arial");
    EXPECT_EQ(r.FontColor, RGB(1, 2, 3));
    EXPECT_EQ(r.Background, clBtnFace);
    std::ifstream in(Path("config/a.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // System colours have the top bit set and are written as signed decimals: 0x8000000F is
    // -2147483648 + 15 = -2147483633.
    EXPECT_NE(text.find("bg=-2147483633"), std::string::npos) << text;
    int v = 0;
    // Hexadecimal is accepted with either prefix, "$" or "0x". With eight digits the top bit
    // becomes the sign, which is what makes the result equal to a system colour constant.
    EXPECT_TRUE(ParseIniInteger("$80000012", v));
    EXPECT_EQ(v, clBtnText);
    EXPECT_TRUE(ParseIniInteger("0x1F", v));
    EXPECT_EQ(v, 31);
    // Digits followed by other text are refused as a whole instead of being read as 12.
    EXPECT_FALSE(ParseIniInteger("12px", v));
}

TEST_F(MainWindow, APositionBeyondTheBookDoesNotMoveTheView) {
    const std::string book = Write("two.htm", "one<hr>two");
    TIniFile ini(Path("config/lectorn.ini"));
    ini.WriteString("book", "last", book);
    // The upper half, 3, points past the end of this short page. The value is still a valid
    // integer, so unlike "abc" in a later test it produces no message and the view stays at the
    // top.
    ini.WriteString("book", "pos", std::to_string((3 << 16) + 10));
    ASSERT_TRUE(ini.UpdateFile());
    auto w = Window();
    w->FormShow();
    EXPECT_EQ(w->Viewer->CurrentFileName(), book);
    EXPECT_EQ(w->Viewer->VerticalPos(), 0);
    EXPECT_TRUE(Messages.empty());
}

// Follows a noted position through its whole life: a click records it, closing the window saves
// it, and the next window returns to it although its lines wrap differently.
TEST_F(MainWindow, ANotedPositionReturnsAtTheNextStartAtAnotherWidth) {
    std::string body;
    for (int i = 0; i < 80; ++i)
        body += "<p>Paragraph " + std::to_string(i) + " with enough words to wrap.";
    const std::string book = Write("long.htm", body);
    int noted = 0;
    {
        auto w = Window(book);
        w->FormShow();
        w->Viewer->SetVerticalPos(700);
        // Lets the scroll take effect before the click, as the position noted depends on what lies
        // under the point at that moment.
        QApplication::processEvents();
        // A press and release at the same point, with no movement between them, is the plain click
        // that notes a position. The window then shows it in mypos1 and reveals the Last command.
        QTest::mousePress(TViewerProbe::Panel(*w->Viewer), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(TViewerProbe::Panel(*w->Viewer), Qt::LeftButton, {}, QPoint(20, 20));
        noted = w->Viewer->DocPosition();
        EXPECT_EQ(w->mypos1->text().toInt(), noted);
        EXPECT_EQ(w->Panel1->text(), "Position noted");
        EXPECT_TRUE(w->Last->isVisible());
        w->close();
    }
    // The upper half of the position grows through the document. More than 3 ensures the noted
    // place is not so near the top that a view left unmoved could pass for it.
    ASSERT_GT(noted >> 16, 3);
    // Without a saved place of its own the book goes to the noted position.
    QFile::remove(QString::fromStdString(Path("config/positions")));
    auto w = Window();
    // The width changes before FormShow opens the book. The equal DocPosition afterwards shows
    // that the position refers to the text and not to a pixel height.
    w->resize(450, 400);
    w->FormShow();
    EXPECT_EQ(w->Viewer->CurrentFileName(), book);
    EXPECT_EQ(w->Viewer->DocPosition(), noted);
}

TEST_F(MainWindow, ASettingsFileThatCannotBeSavedIsReported) {
    // Where the settings folder should be stands a file: the save cannot succeed.
    Write("config", "not a folder");
    auto w = Window();
    w->close();
    // The reading places beside the settings cannot be saved either; each is said once.
    ASSERT_EQ(Messages.size(), 2u) << ::testing::PrintToString(Messages);
    // Sorting makes the checks independent of which file is reported first: "reading places" comes
    // before "settings". The count is asserted beforehand, so both elements exist.
    std::sort(Messages.begin(), Messages.end());
    // A result of 0 from rfind with start 0 means that the message begins with this text. What
    // follows the last colon is the reason for the failure and is left open.
    EXPECT_EQ(Messages[0].rfind(
                  "error Could not save reading places to " + Path("config/positions") + ": ", 0),
              0u)
        << Messages[0];
    EXPECT_EQ(Messages[1].rfind(
                  "error Could not save settings to " + Path("config/lectorn.ini") + ": ", 0),
              0u)
        << Messages[1];
}

// The process's resident memory in MiB.
long ResidentMiB() {
    // Both stay zero if the file cannot be opened, so the function then returns 0 instead of a
    // random number.
    long pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, counted in pages.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    // Multiplication binds tighter than the shift, so the pages become bytes first and MiB
    // afterwards: 25600 pages of 4096 bytes are 104857600 bytes, which is 100 MiB.
    return resident * sysconf(_SC_PAGESIZE) >> 20;
}

TEST_F(MainWindow, ASmallBookAfterALargeOneDoesNotKeepItsHeap) {
    LECTORN_NEEDS_TESTDATA();
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "malloc is replaced by the sanitizer's allocator";
#endif
    auto w = Window();
    // Without the book's sheet: the fonts it asks for stay with the process once made (a
    // second round of the two books ends where the first did), which is not the heap.
    w->Viewer->SetUseBookStyles(false);
    // Measured on the second round: what the first book's reading makes once for the
    // process (faces, caches) is no heap a book keeps, and the lighter the blocks, the more
    // of the first round's growth it is.
    const std::string largeBook = test::TestData("books/war-and-peace_2600-h.htm");
    const std::string smallBook = Write("small.htm", "<p>a short page");
    w->OpenBook(largeBook, 0);
    w->OpenBook(smallBook, 0);
    // Taken with the small book open, the same state as the final measurement, so the difference
    // between the two is what the large book left behind.
    const long before = ResidentMiB();
    w->OpenBook(largeBook, 0);
    const long large = ResidentMiB();
    w->OpenBook(smallBook, 0);
    const long small = ResidentMiB();
    std::printf("resident: %ld MiB before, %ld with the large book, %ld after a small one\n",
                before, large, small);
    // At most a quarter of the large book's growth may remain. With 100 MiB before and 180 with
    // the large book, the figure after the small one has to be below 120.
    EXPECT_LT(small - before, (large - before) / 4);
}

// The caption depends on how a book was reached. The start, an opened book, a step through the
// history and a text book without a title each have their own form, and the leading or trailing
// spaces belong to the expected text.
TEST_F(MainWindow, CaptionsCommandsAndTheHistoryMenu) {
    const std::string a = Write("a.htm", "<title>Alpha</title>a");
    const std::string b = Write("b.htm", "<title>Beta</title>b");
    const std::string t = Write("c.txt", "plain");
    auto w = Window(a);
    EXPECT_EQ(Title(*w), "Tavrin Hollo Lectorn");
    // The window is visible here but has no book yet, so the search command is off until FormShow
    // has loaded one.
    EXPECT_FALSE(w->Find1->isEnabled());
    w->FormShow();
    EXPECT_EQ(Title(*w), " Lectorn - Alpha");
    EXPECT_TRUE(w->Find1->isEnabled());
    EXPECT_TRUE(w->SelectAllItem->isEnabled());
    w->OpenBook(b, 0);
    EXPECT_EQ(Title(*w), "Lectorn " + b);
    EXPECT_TRUE(w->Back1->isEnabled());
    EXPECT_FALSE(w->Forward1->isEnabled());
    EXPECT_TRUE(w->HistoryMenuItem->menuAction()->isVisible());
    // The newest book comes first in the menu, and the check mark follows the book on show. Going
    // back moves the mark to the second entry without changing the order.
    EXPECT_EQ(w->HistoryItems[0]->text().toStdString(), "Beta");
    EXPECT_EQ(w->HistoryItems[1]->text().toStdString(), "Alpha");
    EXPECT_TRUE(w->HistoryItems[0]->isChecked());
    EXPECT_FALSE(w->HistoryItems[1]->isChecked());
    EXPECT_FALSE(w->HistoryItems[2]->isVisible());
    // The argument true goes back and false would go forward: after this call Alpha is shown and
    // the Forward command becomes available.
    w->FwdBackClick(true);
    EXPECT_EQ(Title(*w), "Alpha");
    EXPECT_TRUE(w->HistoryItems[1]->isChecked());
    EXPECT_TRUE(w->Forward1->isEnabled());
    w->OpenBook(t, 1);
    EXPECT_EQ(Title(*w), " Lectorn ");
    EXPECT_TRUE(w->Reload1->isEnabled());
}

TEST_F(MainWindow, LinksAreRoutedToTheDesktopOrLeftToTheViewer) {
    const std::string a = Write("a.htm", "x");
    auto w = Window(a);
    w->FormShow();
    // Each case gives a link, whether the window deals with it itself, and the request expected at
    // the desktop. An unhandled link leaves the log empty and goes on to the viewer. Schemes match
    // in any letter case but reach the desktop as they were written.
    struct Case {
        std::string src;
        bool handled;
        std::string logged;
    } cases[] = {
        {"MAILTO:me@example.org", true, "url MAILTO:me@example.org"},
        {"Http://example.org/", true, "url Http://example.org/"},
        {"hTtPs://example.org/a?b", true, "url hTtPs://example.org/a?b"},
        {"ftp://example.org/a.htm", false, ""},
        // A scheme only at the start: this is a local program with a parameter.
        {"evil.exe?http://x/", true, "run " + Path("evil.exe") + " [http://x/]"},
        {"notes.htm#see-http://x", false, ""},
        {"tune.WAV", true, "sound " + Path("tune.WAV")},
        {"tool.exe?one", true, "run " + Path("tool.exe") + " [one]"},
        {"tool.exe one two", true, "run " + Path("tool.exe") + " [one] [two]"},
        {"song.mid", true, "media " + Path("song.mid")},
        {"clip.avi", true, "media " + Path("clip.avi")},
        {"next.htm", false, ""},
    };
    for (const Case& c : cases) {
        Log.clear();
        // Starts as the opposite of the expected result, so a HotSpotClick that never sets the
        // flag fails the case.
        bool handled = !c.handled;
        w->HotSpotClick(c.src, handled);
        EXPECT_EQ(handled, c.handled) << c.src;
        EXPECT_EQ(Log.empty() ? std::string() : Log[0], c.logged) << c.src;
        // The book's text names a link once it is shown (or handled on the desktop).
        if (c.handled && c.logged.rfind("url", 0) != 0) {
            EXPECT_EQ(w->Edit1->text().toStdString(), c.src);
        }
    }
    EXPECT_TRUE(Messages.empty());
    // A web link the desktop has no program for is reported with its address.
    bool handled = false;
    // The recorder answers false for this address, which leads to the message. The link still
    // counts as handled, so the viewer does not go on to load it as a file.
    w->HotSpotClick("https://nohandler.example.org/", handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Messages,
              std::vector<std::string>{
                  "error No program on this desktop opens https://nohandler.example.org/"});
}

// Runs the dialog twice on the same window. The first run changes all four values and is
// cancelled, which must leave the viewer as it was. The second changes the size alone and is
// accepted.
TEST_F(MainWindow, TheFontDialogChangesNothingOnCancelAndReloadsOnOk) {
    std::string body;
    for (int i = 0; i < 60; ++i)
        body += "<p>Paragraph " + std::to_string(i);
    const std::string book = Write("f.htm", body);
    auto w = Window(book);
    w->FormShow();
    w->Viewer->SetVerticalPos(500);
    const TReadingPlace place = w->Viewer->PlaceAtTop();
    // Takes the place of showing the dialog: it receives the prepared form, makes the choices a
    // user would make, and returns the code with which the dialog would have closed.
    w->RunFontDialog = [](TFontForm& form) {
        form.SetFontSize(20);
        form.SetFontColor(clRed);
        form.SetPageColor(clNavy);
        form.SetFontName("Arial");
        return int(QDialog::Rejected);
    };
    w->FontsClick();
    EXPECT_EQ(w->Viewer->DefFontSize(), 12);
    EXPECT_EQ(w->Viewer->DefFontColor(), clBlack);
    EXPECT_EQ(w->Viewer->DefBackground(), clWhite);
    EXPECT_EQ(w->Viewer->DefFontName(), "Verdana");
    const int height12 = w->Viewer->DocHeight();
    w->RunFontDialog = [](TFontForm& form) {
        form.SetFontSize(24);
        return int(QDialog::Accepted);
    };
    w->FontsClick();
    EXPECT_EQ(w->Viewer->DefFontSize(), 24);
    EXPECT_GT(w->Viewer->DocHeight(), height12);
    // The reload at twice the font size makes the document taller, so the old pixel offset would
    // show a different paragraph. The index at the top shows that the place in the text was kept.
    EXPECT_EQ(w->Viewer->PlaceAtTop().Index, place.Index);
}

// Walks forwards past the last match and backwards past the first, with the question declined once
// and accepted twice. A declined question has to leave the caret where it was.
TEST_F(MainWindow, FindOffersToGoOnAtTheEndAndReportsWhatIsNotThere) {
    auto w = Window(Write("find.htm", "needle and needle"));
    w->FormShow();
    w->FindNextClick(U"needle", false);
    w->FindNextClick(U"needle", false);
    EXPECT_TRUE(Messages.empty());
    const int second = w->Viewer->CaretIndex();
    Answer = false; // declined: nothing moves
    w->FindNextClick(U"needle", false);
    EXPECT_EQ(Messages,
              std::vector<std::string>{"ask The end of the book is reached. Go on from the top?"});
    EXPECT_EQ(w->Viewer->CaretIndex(), second);
    Messages.clear();
    Answer = true;
    w->FindNextClick(U"needle", false);
    // The caret stands behind a match: the first "needle" covers offsets 0 to 5, so its end is 6.
    EXPECT_EQ(w->Viewer->CaretIndex(), 6); // the first again
    w->FindPreviousClick(U"needle", false);
    EXPECT_EQ(Messages.back(), "ask The start of the book is reached. Go on from the end?");
    EXPECT_EQ(w->Viewer->CaretIndex(), second);
    Messages.clear();
    w->FindNextClick(U"haystack", false);
    // The whole list is compared, so a word that occurs nowhere must bring this one message and no
    // question about going on from the top.
    EXPECT_EQ(Messages, std::vector<std::string>{"info Finished"});
    // A missing book raises; the menu command shows the message and the book stays.
    const std::string before = Title(*w);
    // OpenBook passes the failure on to its caller. The caption and the current file are checked
    // afterwards, because a failed load must not leave the window half changed.
    EXPECT_THROW(w->OpenBook(Path("missing.htm"), 0), EInOutError);
    EXPECT_EQ(Title(*w), before);
    EXPECT_EQ(w->Viewer->CurrentFileName(), Path("find.htm"));
}

// A right-click on a picture enables viewing and copying it; on a placeholder both stay off.
TEST_F(MainWindow, PicturesAreViewedAndCopied) {
    std::ofstream(Path("pic.bmp"), std::ios::binary)
        << test::BmpBytes(40, 30, [](int x, int) { return x < 20 ? clRed : clBlue; });
    const std::string book = Write("pictures.htm", "<body><img src=pic.bmp><br><img src=gone.bmp>");
    auto w = Window(book);
    w->FormShow();
    TViewerProbe::Panel(*w->Viewer)->repaint();
    struct {
        QPoint At;
        bool Enabled;
    } clicks[] = {{QPoint(15, 10), true}, {QPoint(15, 45), false}};
    // The first point lies inside the 30-pixel-high picture, the second on the line below it,
    // where the missing file leaves a placeholder.
    for (const auto& c : clicks) {
        bool enabled = !c.Enabled;
        // The right-click does not return while the popup menu is open, so the checks are queued
        // beforehand and run inside the menu's own event loop. Placed after the click, they would
        // come too late.
        QTimer::singleShot(0, [&] {
            enabled = w->Viewimage->isEnabled();
            EXPECT_EQ(w->CopyImageToClipboard->isEnabled(), enabled);
            if (enabled) {
                w->Viewimage->trigger();
                w->CopyImageToClipboard->trigger();
            }
            // Ends the menu's event loop and so lets the simulated click return. Without it the
            // test would hang here.
            w->PopupMenu->close();
        });
        QTest::mouseClick(TViewerProbe::Panel(*w->Viewer), Qt::RightButton, {}, c.At);
        EXPECT_EQ(enabled, c.Enabled) << c.At.y();
    }
    // A book's picture goes to the picture viewer (a picture book's to its image window).
    ASSERT_TRUE(w->PictureViewer && w->PictureViewer->isVisible());
    EXPECT_TRUE(w->ImageForms.empty());
    EXPECT_EQ(w->PictureViewer->Shown().Width(), 40);
    EXPECT_EQ(w->PictureViewer->Shown().Height(), 30);
    EXPECT_EQ(w->PictureViewer->Shown().Pixel(5, 5), clRed);
    const TBitmap copied = ClipboardBitmap();
    EXPECT_EQ(copied.Width(), 40);
    EXPECT_EQ(copied.Pixel(30, 5), clBlue);
}

// Unlike a position past the end, text that is not a number is reported. The message must not stop
// the start: the book is still opened, at its top.
TEST_F(MainWindow, APositionThatIsNotANumberIsReportedAndTheProgramRuns) {
    const std::string book = Write("p.htm", "<title>P</title>text");
    TIniFile ini(Path("config/lectorn.ini"));
    ini.WriteString("book", "last", book);
    ini.WriteString("book", "pos", "abc");
    ASSERT_TRUE(ini.UpdateFile());
    auto w = Window();
    EXPECT_NO_THROW(w->FormShow());
    EXPECT_EQ(Messages, std::vector<std::string>{"error 'abc' is not a valid integer value"});
    EXPECT_EQ(w->Viewer->CurrentFileName(), book);
    EXPECT_EQ(w->Viewer->VerticalPos(), 0);
    // The menu command says the same and moves nothing.
    Messages.clear();
    w->Last->trigger();
    EXPECT_EQ(Messages, std::vector<std::string>{"error 'abc' is not a valid integer value"});
}

TEST_F(MainWindow, TheFontDialogKeepsTheFontOnOkAndShowsItsList) {
    TFontForm form(nullptr);
    // The reader's default font is not installed here: nothing is selected, and taking the
    // focus makes the first row current but chooses nothing.
    form.SetFontName("Verdana");
    form.show();
    QApplication::processEvents();
    form.FontListBox->setFocus();
    QApplication::processEvents();
    // With no row chosen the dialog answers "System", while the preview keeps the name it was
    // given. The two may differ until a name from the list is selected.
    EXPECT_EQ(form.GetFontName(), "System");
    EXPECT_EQ(form.FontViewer->DefFontName(), "Verdana");
    form.SetFontName("Liberation Serif");
    QApplication::processEvents();
    EXPECT_EQ(form.GetFontName(), "Liberation Serif");
    const QListWidgetItem* current = form.FontListBox->currentItem();
    ASSERT_NE(current, nullptr);
    // The item's rectangle is in viewport coordinates, so it is compared with the viewport's own
    // rectangle. A row outside it would be selected but out of sight.
    const QRect shown = form.FontListBox->visualItemRect(current);
    EXPECT_TRUE(form.FontListBox->viewport()->rect().contains(shown)) << "not scrolled to";
    // Every name fits beside the bar; the buttons are whole, inside the dialog.
    for (int i = 0; i < form.FontListBox->count(); ++i) {
        const QString name = form.FontListBox->item(i)->text();
        // The viewport's width leaves out the scroll bar, so a name that fits here is not covered
        // by it.
        EXPECT_LE(form.FontListBox->fontMetrics().horizontalAdvance(name),
                  form.FontListBox->viewport()->width())
            << name.toStdString();
    }
    for (const QPushButton* b : {form.OKButton, form.CancelButton}) {
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_TRUE(form.rect().contains(b->geometry())) << b->text().toStdString();
    }
    // The keyboard picks a name as a click does, and the preview follows.
    const int row = form.FontListBox->currentRow();
    QTest::keyClick(form.FontListBox, Qt::Key_Down);
    const std::string next = form.FontListBox->item(row + 1)->text().toStdString();
    EXPECT_EQ(form.GetFontName(), next);
    EXPECT_EQ(form.FontViewer->DefFontName(), next);
}

// Qt names a family two foundries make "Name [Foundry]"; the list shows the family once, as the
// desktop does, and choosing it gives that font.
TEST_F(MainWindow, TheFontDialogListsFamiliesAsTheDesktopNamesThem) {
    // A second foundry's Liberation Serif: the pinned face with another vendor in its OS/2 table.
    QFile file("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray face = file.readAll();
    // Font files store numbers with the high byte first. The casts to uchar keep bytes above 127
    // from turning negative and spoiling the sum.
    const auto word = [&](int at) { return int(uchar(face[at])) << 8 | uchar(face[at + 1]); };
    bool patched = false;
    // The table directory follows a 12-byte header, with the number of tables at offset 4 and 16
    // bytes for each record. The second condition keeps a record from being read past the end of
    // the data.
    for (int i = 0, n = word(4); i < n && 12 + 16 * i + 16 <= face.size(); ++i) {
        const int record = 12 + 16 * i;
        // A record's offset field is 32 bits wide at byte 8, put together here from two 16-bit
        // halves.
        const int os2 = word(record + 8) << 16 | word(record + 10);
        if (face.mid(record, 4) == "OS/2" && os2 + 62 <= face.size()) {
            // The vendor takes four bytes at offset 58 of the OS/2 table, hence the check for 62
            // bytes above. The replacement has the same length, so no other table moves.
            face.replace(os2 + 58, 4, "TEST");
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    const int added = QFontDatabase::addApplicationFontFromData(face);
    // A negative id means that the font was not accepted. The next check makes sure Qt really uses
    // the bracketed name, without which the list would have nothing to fold.
    ASSERT_GE(added, 0);
    ASSERT_TRUE(QFontDatabase::families().contains("Liberation Serif [TEST]"));
    {
        TFontForm form(nullptr);
        form.show();
        QApplication::processEvents();
        int serif = 0;
        for (int i = 0; i < form.FontListBox->count(); ++i) {
            const QString name = form.FontListBox->item(i)->text();
            EXPECT_FALSE(name.contains(" [")) << name.toStdString();
            serif += name == "Liberation Serif";
        }
        // Both foundries' faces are installed at this point, so exactly one entry means that they
        // were merged and that neither was lost.
        EXPECT_EQ(serif, 1);
        EXPECT_GT(form.FontListBox->findItems("DejaVu Sans", Qt::MatchExactly).size(), 0);
        // A click chooses it, for the preview and for the reader.
        const auto found = form.FontListBox->findItems("Liberation Serif", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The row has to be in view before its rectangle is taken, because the click goes to a
        // point in the viewport.
        form.FontListBox->scrollToItem(found.first());
        const QRect row = form.FontListBox->visualItemRect(found.first());
        QTest::mouseClick(form.FontListBox->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(form.GetFontName(), "Liberation Serif");
        EXPECT_EQ(form.FontViewer->DefFontName(), "Liberation Serif");
        // Either foundry's face.
        const QString shown = QFontInfo(QFont(QString::fromStdString(form.GetFontName()))).family();
        // Qt may answer with either bracketed name, so the part before " [" is compared.
        EXPECT_EQ(shown.section(" [", 0, 0), "Liberation Serif") << shown.toStdString();
        // A name kept with its foundry finds its family.
        form.SetFontName("Liberation Serif [1ASC]");
        EXPECT_EQ(form.GetFontName(), "Liberation Serif");
    }
    // Application fonts belong to the whole process. The added face is taken out again so that
    // later tests see the usual families, and the block above has already destroyed the dialog
    // that used it.
    QFontDatabase::removeApplicationFont(added);
}

// Opening the Edit menu without a selection turns its copy item off, and a disabled action does
// not answer its shortcut. Closing the menu has to turn it on again, or Ctrl+C would do nothing
// for a selection made later.
TEST_F(MainWindow, CtrlCCopiesAfterTheEditMenuWasOpenedWithoutASelection) {
    auto w = Window(Write("c.htm", "copy me"));
    w->FormShow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The signals are sent by hand, so the menu's handlers run without a real popup and its event
    // loop.
    emit w->Edit2->aboutToShow(); // opened with nothing selected
    EXPECT_FALSE(w->CopyItem->isEnabled());
    emit w->Edit2->aboutToHide();
    w->Viewer->SelectAll();
    w->Viewer->setFocus();
    QTest::keyClick(w->Viewer, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText(), "copy me\n");
    emit w->Edit2->aboutToShow(); // the item follows the selection
    EXPECT_TRUE(w->CopyItem->isEnabled());
    emit w->Edit2->aboutToHide();
}

TEST_F(MainWindow, ALinkToAMissingFileLeavesTheCaptionNamingTheShownBook) {
    auto w = Window(Write("a.htm", "<title>Alpha</title><a href=gone.htm>gone</a>"));
    w->FormShow();
    const std::string caption = Title(*w);
    const QString text = w->Edit1->text();
    // What the viewer does with a click on the link: the window first, then the load.
    bool handled = true;
    w->HotSpotClick("gone.htm", handled);
    // The flag started as true, so the window has to clear it actively. Left set, it would tell
    // the viewer that nothing remains to be loaded.
    EXPECT_FALSE(handled);
    EXPECT_THROW(w->Viewer->LoadHtmlFile(Path("gone.htm")), EInOutError);
    QApplication::processEvents();
    EXPECT_EQ(Title(*w), caption);
    // HotSpotClick alone must not put the link's name into the field, because the load after it
    // can still fail. The name may appear once the load has succeeded, as the second half shows
    // with b.htm.
    EXPECT_EQ(w->Edit1->text(), text);
    // A link that is followed names its book.
    Write("b.htm", "<title>Beta</title>b");
    w->HotSpotClick("b.htm", handled);
    w->Viewer->LoadHtmlFile(Path("b.htm"));
    EXPECT_EQ(w->Edit1->text().toStdString(), "b.htm");
    EXPECT_EQ(Title(*w), " Lectorn - Beta");
}

// If the status line grew with its first text, the viewer would shrink and the page would shift
// under the reader. Both heights are therefore compared before and after.
TEST_F(MainWindow, TheStatusLineKeepsItsHeightWhenTextAppears) {
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<p>line " + std::to_string(i);
    auto w = Window(Write("s.htm", body));
    w->FormShow();
    QApplication::processEvents();
    const int viewerHeight = w->Viewer->height();
    EXPECT_EQ(w->statusBar()->height(), 19);
    w->Panel1->setText("Position noted");
    QApplication::processEvents();
    EXPECT_EQ(w->statusBar()->height(), 19);
    EXPECT_EQ(w->Viewer->height(), viewerHeight);
    QTest::keyClick(w->Viewer, Qt::Key_PageDown);
    // A page step leaves 16 pixels of the previous view visible: a panel 300 pixels high moves by
    // 284.
    EXPECT_EQ(w->Viewer->VerticalPos(), w->Viewer->PanelHeight() - 16);
}

TEST_F(MainWindow, SavedGeometryIsKeptUsableOnTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        int left, top, width, height;
        QRect expected;
    } cases[] = {
        {50, 50, 600, 400, {50, 50, 600, 400}},
        {50, 50, 2147483647, 2147483647, {0, 0, 1024, 768}},
        {100000, 100000, 600, 400, {424, 368, 600, 400}},
        {-5000, -5000, 600, 400, {0, 0, 600, 400}},
        {-2147483647 - 1, 2147483647, 600, 400, {0, 368, 600, 400}},
        {10, 20, 0, -5, {10, 20, 600, 400}},
        {10, 20, 20, 10, {10, 20, 600, 400}},
        {900, 20, 300, 200, {724, 20, 300, 200}},
    };
    // Position and size are settled together. A window 600 by 400 placed at 100000 goes to 1024 -
    // 600 = 424 and 768 - 400 = 368. Sizes that are negative or too small to use become 600 by
    // 400. Values at the ends of the int range are included because adding a width to them would
    // overflow.
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowToScreen(c.left, c.top, c.width, c.height, screen), c.expected)
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
    // On a screen with a panel at its top, the area starts below it.
    EXPECT_EQ(FitWindowToScreen(0, 0, 600, 400, QRect(0, 30, 1024, 738)), QRect(0, 30, 600, 400));
    // The window itself, from settings no one could use, and what it saves again.
    TIniFile ini(Path("config/lectorn.ini"));
    ini.WriteInteger("form", "width", 2147483647);
    ini.WriteInteger("form", "height", 2147483647);
    ini.WriteInteger("form", "left", 100000);
    ini.WriteInteger("form", "top", -5000);
    ASSERT_TRUE(ini.UpdateFile());
    // The fixed rectangle above serves the calculation alone. From here on the limits come from
    // the screen the process really has.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto w = Window(Write("g.htm", "g"));
        w->FormShow();
        // The frame is measured and not just the content, since a title bar outside the screen
        // could not be grabbed.
        const QRect g = w->frameGeometry();
        EXPECT_TRUE(area.contains(g))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        w->close();
    }
    // What the window saved on closing must be usable too. Otherwise the next start would begin
    // with the same impossible numbers.
    const TReaderSettings saved = ReadSettings(TIniFile(Path("config/lectorn.ini")));
    EXPECT_LE(saved.Width, area.width());
    EXPECT_LE(saved.Height, area.height());
    EXPECT_TRUE(area.contains(QPoint(saved.Left, saved.Top)));
}

TEST_F(MainWindow, TheFindDialogMovesOffTheMatch) {
    const QRect area(0, 0, 1000, 800);
    struct Case {
        QRect window, avoid, expected;
    } cases[] = {
        {{600, 100, 300, 100}, {100, 150, 80, 20}, {600, 100, 300, 100}}, // not covering
        {{100, 100, 300, 100}, {150, 150, 80, 20}, {100, 170, 300, 100}}, // below the match
        {{100, 650, 300, 100}, {150, 700, 80, 20}, {100, 600, 300, 100}}, // above, at the bottom
        {{0, 0, 300, 800}, {100, 300, 80, 20}, {180, 0, 300, 800}},       // beside it
    };
    // The dialog stays put if it does not cover the match. Otherwise it goes below, to 150 + 20 =
    // 170. At the bottom, 720 + 100 passes 800, so it goes above, to 700 - 100 = 600. A dialog as
    // tall as the area fits neither way and moves beside the match, to 100 + 80 = 180.
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBeside(c.window, c.avoid, area), c.expected) << c.avoid.y();
}

// A known ending decides before the content does: mark-up in a .txt or .asc file stays text, and a
// bare "x" in a .xht file is HTML. Names without an ending are judged by what the file holds,
// where a doctype counts even after leading spaces.
TEST_F(MainWindow, BooksOpenAsWhatTheyAre) {
    struct Case {
        std::string name, content;
        TDocKind kind;
    } cases[] = {
        {"a.txt", "<p>shown as it stands", dkText},
        {"b.htm", "<p>a paragraph", dkHTML},
        {"c.xhtml", "<html><body>x</body></html>", dkHTML},
        {"d.xht", "x", dkHTML},
        {"README", "Chapter 1\n\nIt was a dark night.", dkText},
        {"page", "  <!DOCTYPE html><p>mark-up", dkHTML},
        {"notes.asc", "<p>text type by name", dkText},
    };
    for (const Case& c : cases) {
        const std::string file = Write(c.name, c.content);
        auto w = Window(file);
        w->FormShow();
        EXPECT_EQ(w->Viewer->CurrentFileName(), file) << c.name;
        EXPECT_EQ(w->Viewer->DocKind(), c.kind) << c.name;
        // Dropped, and saved as the last book, the same.
        auto again = Window();
        // Dropped on a window whose FormShow has not run, so this way of opening a book works
        // without another one being loaded first.
        again->DropFile(file);
        EXPECT_EQ(again->Viewer->DocKind(), c.kind) << c.name;
    }
    EXPECT_TRUE(Messages.empty());
    // A picture says plainly that it cannot be shown yet, and the book stays.
    auto w = Window(Write("a.txt", "text"));
    w->FormShow();
    EXPECT_THROW(w->DropFile(Write("p.png", "not really")), Exception);
    EXPECT_EQ(w->Viewer->CurrentFileName(), Path("a.txt"));
}

// Drops that cannot be opened are explained in the status line and do not raise a message box,
// hence the empty message list at the end. A good file dropped afterwards still opens.
TEST_F(MainWindow, RefusedDropsSayWhyInTheStatusLine) {
    auto w = Window(Write("a.htm", "a"));
    w->FormShow();
    auto drop = [&](const QUrl& url) { w->DropUrls({url}); };
    drop(QUrl("https://example.org/book.htm"));
    EXPECT_EQ(w->Panel1->text().toStdString(),
              "Only files on this computer can be opened: https://example.org/book.htm");
    drop(QUrl::fromLocalFile(Dir.path()));
    EXPECT_EQ(w->Panel1->text(), "A folder is not a book: " + Dir.path());
    drop(QUrl::fromLocalFile(QString::fromStdString(Write("b.txt", "b"))));
    EXPECT_EQ(w->Viewer->CurrentFileName(), Path("b.txt"));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, ANewWindowOpensOffsetFromThisOne) {
    const std::string a = Write("a.htm", "<a href=b.htm>b</a>");
    Write("b.htm", "b");
    auto w = Window(a);
    w->FormShow();
    w->move(100, 80);
    // The command takes its file from this field, which is set directly here in place of a click
    // on the link.
    w->NewWindowFile = Path("b.htm");
    w->OpenInNewWindowClick();
    // The offset of 30 is added to the window's actual position and not to the 100 and 80 asked
    // for, as the platform may place the window elsewhere.
    EXPECT_EQ(Log, std::vector<std::string>{"self " + Path("b.htm") + " at " +
                                            std::to_string(w->x() + 30) + "," +
                                            std::to_string(w->y() + 30)});
}

TEST_F(MainWindow, TheDesktopShortcutsReachTheirCommands) {
    const std::string a = Write("a.htm", "<title>A</title>alpha one");
    const std::string b = Write("b.htm", "<title>B</title>beta one and one");
    auto w = Window(a);
    w->FormShow();
    w->OpenBook(b, 0);
    w->activateWindow();
    // Shortcuts reach their commands only in an active window, so the keys below would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->Viewer->setFocus();
    auto key = [&](int k, Qt::KeyboardModifiers m) {
        QTest::keyClick(w->Viewer, Qt::Key(k), m);
        // Handles whatever the command left in the event queue, so the checks that follow see the
        // finished result.
        QApplication::processEvents();
    };
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->Viewer->CurrentFileName(), a);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->Viewer->CurrentFileName(), b);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->Viewer->SelectedText(), U"beta one and one\n");
    // Ctrl+F opens the search panel; the find dialog is the menu's.
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(w->FindDialog->isVisible());
    w->SearchPanel->hide();
    w->Find1->trigger();
    EXPECT_TRUE(w->FindDialog->isVisible());
    w->FindDialog->TextEdit->setText("one");
    w->Viewer->SetCaretIndex(0);
    // From the page and from the find dialog alike.
    key(Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(w->FindDialog->TextEdit, Qt::Key_G, Qt::ControlModifier);
    // In "beta one and one" the matches end at offsets 8 and 16. The caret started at 0, so
    // reaching 16 takes both key presses, one from the page and one from the dialog. Going back
    // then gives 8.
    EXPECT_EQ(w->Viewer->CaretIndex(), 16);
    key(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->Viewer->CaretIndex(), 8);
    // Reload reads the book again, by either key.
    w->FindDialog->hide();
    w->activateWindow();
    // Hiding the dialog does not make the main window active at once, and F5 would go astray until
    // it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.get(); }));
    // The file changes while it is open, with different words each time. The text selected after
    // each key can therefore come only from a new reading.
    Write("b.htm", "<title>B</title>beta two");
    key(Qt::Key_F5, Qt::NoModifier);
    w->Viewer->SelectAll();
    EXPECT_EQ(w->Viewer->SelectedText(), U"beta two\n");
    Write("b.htm", "<title>B</title>beta three");
    key(Qt::Key_R, Qt::ControlModifier);
    w->Viewer->SelectAll();
    EXPECT_EQ(w->Viewer->SelectedText(), U"beta three\n");
    EXPECT_TRUE(Messages.empty());
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// "Use book styles" ([view] css) builds the book shown again with or without its sheet;
// the sheet's text shows neither way.
TEST_F(MainWindow, BookStylesAreASettingAndAMenuItem) {
    const std::string book = Write(
        "styled.htm", "<style>.pagenum { display: none }</style>A<span class=pagenum>5</span>B");
    {
        // The inner scope ends this object before the window starts, and the window later saves to
        // the same file.
        TIniFile ini(Path("config/lectorn.ini"));
        ini.WriteInteger("view", "css", 0);
        ASSERT_TRUE(ini.UpdateFile());
    }
    auto text = [](TForm1& w) {
        // Selects from the first index to the last, so the returned string is the text the built
        // document holds. Hidden text is missing from it.
        w.Viewer->SetSelection(0, w.Viewer->IndexCount());
        return ToUtf8(w.Viewer->SelectedText());
    };
    auto w = Window(book);
    w->FormShow();
    EXPECT_FALSE(w->BookStyles->isChecked());
    // With the styles off the sheet's "display: none" has no effect and the page number 5 stays
    // between A and B. After the menu item is triggered the same book yields "AB", without being
    // opened again by the test.
    EXPECT_EQ(text(*w), "A5B\n");
    w->BookStyles->trigger();
    EXPECT_TRUE(w->BookStyles->isChecked());
    EXPECT_EQ(text(*w), "AB\n");
    w->SaveSettings();
    EXPECT_TRUE(ReadSettings(TIniFile(Path("config/lectorn.ini"))).UseBookStyles);
}

} // namespace
} // namespace lectorn
