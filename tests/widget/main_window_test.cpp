// The reader's main window offscreen: settings, captions, command enabling, history menu,
// link routing and the font dialog. Desktop requests are recorded, not carried out.
#include "app/font_form.h"
#include "app/main_window.h"
#include "platform/exceptions.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace lectorn {
namespace {

struct TRecordedDesktop : TDesktopServices {
    explicit TRecordedDesktop(std::vector<std::string>& log) : Log(log) {}
    void OpenUrl(const std::string& url) override { Log.push_back("url " + url); }
    void PlaySound(const std::string& file) override { Log.push_back("sound " + file); }
    void StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        std::string s = "run " + program;
        for (const auto& a : args)
            s += " [" + a + "]";
        Log.push_back(s);
    }
    void PlayMedia(const std::string& file) override { Log.push_back("media " + file); }
    void StartSelf(const std::string& book) override { Log.push_back("self " + book); }
    std::vector<std::string>& Log;
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    std::string Path(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Write(const std::string& name, const std::string& html) {
        std::ofstream(Path(name)) << html;
        return Path(name);
    }
    std::unique_ptr<TForm1> Window(const std::string& book = "") {
        auto w = std::make_unique<TForm1>(Path("config/lectorn.ini"), book,
                                          std::make_unique<TRecordedDesktop>(Log));
        w->ShowError = [this](const std::string& m) { Messages.push_back("error " + m); };
        w->ShowInformation = [this](const std::string& m) { Messages.push_back("info " + m); };
        w->show();
        return w;
    }
    static std::string Title(const TForm1& w) { return w.windowTitle().toStdString(); }

    QTemporaryDir Dir;
    std::vector<std::string> Log;
    std::vector<std::string> Messages;
};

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

TEST_F(MainWindow, WrittenSettingsReadBackTheSame) {
    TReaderSettings s;
    s.LastBook = "/books/My Book.htm";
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
    EXPECT_NE(text.find("bg=-2147483633"), std::string::npos) << text;
    int v = 0;
    EXPECT_TRUE(ParseIniInteger("$80000012", v));
    EXPECT_EQ(v, clBtnText);
    EXPECT_TRUE(ParseIniInteger("0x1F", v));
    EXPECT_EQ(v, 31);
    EXPECT_FALSE(ParseIniInteger("12px", v));
}

TEST_F(MainWindow, APositionBeyondTheBookDoesNotMoveTheView) {
    const std::string book = Write("two.htm", "one<hr>two");
    TIniFile ini(Path("config/lectorn.ini"));
    ini.WriteString("book", "last", book);
    ini.WriteString("book", "pos", std::to_string((3 << 16) + 10));
    ASSERT_TRUE(ini.UpdateFile());
    auto w = Window();
    w->FormShow();
    EXPECT_EQ(w->Viewer->CurrentFileName(), book);
    EXPECT_EQ(w->Viewer->VerticalPos(), 0);
    EXPECT_TRUE(Messages.empty());
}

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
        QApplication::processEvents();
        QTest::mousePress(w->Viewer->ViewPanel, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(w->Viewer->ViewPanel, Qt::LeftButton, {}, QPoint(20, 20));
        noted = w->Viewer->DocPosition();
        EXPECT_EQ(w->mypos1->text().toInt(), noted);
        EXPECT_EQ(w->Panel1->text(), "Position noted");
        EXPECT_TRUE(w->Last->isVisible());
        w->close();
    }
    ASSERT_GT(noted >> 16, 3);
    auto w = Window();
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
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind("error Could not save settings to " + Path("config/lectorn.ini") + ": ",
                                0),
              0u)
        << Messages[0];
}

TEST_F(MainWindow, CaptionsCommandsAndTheHistoryMenu) {
    const std::string a = Write("a.htm", "<title>Alpha</title>a");
    const std::string b = Write("b.htm", "<title>Beta</title>b");
    const std::string t = Write("c.txt", "plain");
    auto w = Window(a);
    EXPECT_EQ(Title(*w), "Tavrin Hollo Lectorn");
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
    EXPECT_EQ(w->HistoryItems[0]->text().toStdString(), (b + "--Beta").substr(0, 80));
    EXPECT_TRUE(w->HistoryItems[0]->isChecked());
    EXPECT_FALSE(w->HistoryItems[1]->isChecked());
    EXPECT_FALSE(w->HistoryItems[2]->isVisible());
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
    struct Case {
        std::string src;
        bool handled;
        std::string logged;
    } cases[] = {
        {"MAILTO:me@example.org", true, "url MAILTO:me@example.org"},
        {"Http://example.org/", true, "url Http://example.org/"},
        {"ftp://example.org/a.htm", false, ""},
        {"tune.WAV", true, "sound " + Path("tune.WAV")},
        {"tool.exe?one", true, "run " + Path("tool.exe") + " [one]"},
        {"tool.exe one two", true, "run " + Path("tool.exe") + " [one] [two]"},
        {"song.mid", true, "media " + Path("song.mid")},
        {"clip.avi", true, "media " + Path("clip.avi")},
        {"next.htm", false, ""},
    };
    for (const Case& c : cases) {
        Log.clear();
        bool handled = !c.handled;
        w->HotSpotClick(c.src, handled);
        EXPECT_EQ(handled, c.handled) << c.src;
        EXPECT_EQ(Log.empty() ? std::string() : Log[0], c.logged) << c.src;
        EXPECT_EQ(w->Edit1->text().toStdString(),
                  c.logged.rfind("url", 0) == 0 ? w->Edit1->text().toStdString() : c.src);
    }
}

TEST_F(MainWindow, TheFontDialogChangesNothingOnCancelAndReloadsOnOk) {
    std::string body;
    for (int i = 0; i < 60; ++i)
        body += "<p>Paragraph " + std::to_string(i);
    const std::string book = Write("f.htm", body);
    auto w = Window(book);
    w->FormShow();
    w->Viewer->SetVerticalPos(500);
    const int pos = w->Viewer->DocPosition();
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
    EXPECT_EQ(w->Viewer->DocPosition(), pos);
}

TEST_F(MainWindow, FindReportsTheEnd) {
    auto w = Window(Write("find.htm", "needle and needle"));
    w->FormShow();
    w->FindNextClick(U"needle", false);
    w->FindNextClick(U"needle", false);
    EXPECT_TRUE(Messages.empty());
    w->FindNextClick(U"needle", false);
    EXPECT_EQ(Messages, std::vector<std::string>{"info Finished"});
    // A missing book raises; the menu command shows the message and the book stays.
    const std::string before = Title(*w);
    EXPECT_THROW(w->OpenBook(Path("missing.htm"), 0), EInOutError);
    EXPECT_EQ(Title(*w), before);
    EXPECT_EQ(w->Viewer->CurrentFileName(), Path("find.htm"));
}

} // namespace
} // namespace lectorn
