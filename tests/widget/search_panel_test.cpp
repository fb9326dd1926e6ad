// The search panel on the real window: matches listed as the reader types, with their count,
// context and chapter; case and accents folded unless asked for; stepping in order; a search
// from the page on screen; no match said in the panel; soft hyphens and line ends inside a
// match; the matches marked under the text while the panel is open.
#include "app/find_dialog.h"
#include "app/main_window.h"
#include "app/schemes.h"
#include "app/search_panel.h"
#include "platform/encoding.h"
#include "util/limits.h"
#include "viewer/html_viewer.h"
#include "viewer_probe.h"
#include "widget/book_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace lectorn {
namespace {

class SearchPanel : public test::TFolderTest {
protected:
    std::unique_ptr<TForm1> Open(const std::string& book) {
        auto w = test::Window(Dir, book);
        w->ShowInformation = [this](const std::string& m) { Messages.push_back("info " + m); };
        w->AskQuestion = [this](const std::string& m) {
            Messages.push_back("ask " + m);
            return false;
        };
        w->FormShow();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Ctrl+F in the page, then the words typed; waits for the search the pause starts.
    static void Type(TForm1& w, const QString& words) {
        w.Viewer->setFocus();
        QTest::keyClick(w.Viewer, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(w.SearchPanel->isVisible());
        ASSERT_TRUE(w.SearchPanel->Field->hasFocus());
        QTest::keyClicks(w.SearchPanel->Field, words);
        ASSERT_TRUE(w.SearchPanel->TypingTimer.isActive());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.SearchPanel->TypingTimer.isActive(); }));
    }
    static std::string Selected(TForm1& w) {
        const ThtmlQuen::TSelection s = w.Viewer->Selection();
        return ToUtf8(w.Viewer->TextOf(s.From, s.To));
    }
    static std::vector<std::string> Listed(TForm1& w) {
        std::vector<std::string> items;
        for (int i = 0; i < w.SearchPanel->List->count(); ++i)
            items.push_back(w.SearchPanel->List->item(i)->text().toStdString());
        return items;
    }
    // Pixels of the page in the search's mark colour (on a light page, else on a dark one).
    static int MarkedPixels(TForm1& w, QColor colour = QColor(255, 226, 110)) {
        const QImage shot = TViewerProbe::Panel(*w.Viewer)->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == colour;
        return n;
    }

    std::vector<std::string> Messages;
};

TEST_F(SearchPanel, TypingListsTheMatchesWithTheirCountContextAndChapter) {
    auto w = Open(Write("book.htm", "<h1>The Beginning</h1><p>Once upon a time the cat sat."
                                    "<h2>Chapter Two</h2><p>A dog barked at the moon.<p>The end."));
    Type(*w, "the");
    EXPECT_EQ(w->SearchPanel->CountLabel->text().toStdString(), "4 matches");
    EXPECT_EQ(Listed(*w), (std::vector<std::string>{
                              "The Beginning\nThe Beginning",
                              "Once upon a time the cat sat.\nThe Beginning",
                              "A dog barked at the moon.\nChapter Two",
                              "The end.\nChapter Two",
                          }));
    // The first match is selected; choosing another selects that one.
    EXPECT_EQ(w->Viewer->Selection().From, 0);
    w->SearchPanel->List->itemClicked(w->SearchPanel->List->item(2));
    EXPECT_EQ(Selected(*w), "the");
    EXPECT_EQ(w->Viewer->TextOf(w->Viewer->Selection().From - 10, w->Viewer->Selection().From),
              U"barked at ");
    // Every match is marked under the text until the panel closes, dark on a dark page.
    EXPECT_GT(MarkedPixels(*w), 0);
    w->ApplyScheme(Schemes()[2]);
    EXPECT_EQ(MarkedPixels(*w), 0);
    EXPECT_GT(MarkedPixels(*w, QColor(120, 92, 0)), 0);
    QTest::keyClick(w->SearchPanel->Field, Qt::Key_Escape);
    EXPECT_FALSE(w->SearchPanel->isVisible());
    EXPECT_EQ(MarkedPixels(*w), 0);
    EXPECT_TRUE(Messages.empty());
}

// Where a mark is painted, the text under it is a match's: in the body, across a wrap, in a
// table's cells and its caption.
TEST_F(SearchPanel, MatchesAreMarkedWhereTheirTextIs) {
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "some words then ";
    auto w = Open(Write("marks.htm", "<p>" + words +
                                         "<table border=1><caption>the caption</caption><tr><td>"
                                         "the one<td>and then the two</table>"));
    Type(*w, "the");
    ThtmlQuen& v = *w->Viewer;
    v.SetSelection(0, 0);
    QWidget* panel = TViewerProbe::Panel(v);
    v.SetVerticalPos(v.DocHeight());
    const QImage shot = panel->grab().toImage();
    const auto& matches = w->SearchPanel->Matches();
    std::vector<int> marked(matches.size());
    int astray = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            if (shot.pixelColor(x, y) != QColor(255, 226, 110))
                continue;
            const int at = v.IndexAtScreenPoint(panel->mapToGlobal(QPoint(x, y)));
            const auto m = std::find_if(matches.begin(), matches.end(),
                                        [&](const auto& r) { return at >= r.From && at <= r.To; });
            if (m == matches.end())
                ++astray;
            else
                ++marked[std::size_t(m - matches.begin())];
        }
    EXPECT_EQ(astray, 0);
    // The paragraph's last lines, the caption's match and the three in the cells.
    ASSERT_EQ(matches.size(), 64u);
    for (std::size_t i = 55; i < matches.size(); ++i)
        EXPECT_GT(marked[i], 5) << "match " << i << " is not marked";
}

TEST_F(SearchPanel, ALongListSaysHowManyItLeavesOut) {
    std::string body;
    for (int i = 0; i < 1234; ++i)
        body += "<p>word " + std::to_string(i);
    auto w = Open(Write("many.htm", body));
    Type(*w, "word");
    EXPECT_EQ(w->SearchPanel->CountLabel->text(),
              QString("1\u202F234 matches; the first 1\u202F000 are listed"));
    EXPECT_EQ(w->SearchPanel->List->count(), 1000);
    EXPECT_EQ(w->SearchPanel->Matches().size(), 1234u);
    // Stepping reaches past the list.
    w->Viewer->SetVerticalPos(w->Viewer->DocHeight());
    QTest::keyClick(w->SearchPanel->Field, Qt::Key_Return);
    EXPECT_GT(*w->SearchPanel->Current(), 1000u);

    // A letter of a huge book: the matches kept are bounded too.
    std::string lines;
    for (int i = 0; i < 1001; ++i)
        lines += std::string(1000, 'x') + "\n";
    w->OpenBook(Write("huge.txt", lines), 1);
    w->SearchPanel->Field->setText("x");
    w->SearchPanel->Search();
    EXPECT_EQ(w->SearchPanel->CountLabel->text(),
              QString("More than 1\u202F000\u202F000 matches; the first 1\u202F000 are listed"));
    EXPECT_EQ(w->SearchPanel->Matches().size(), std::size_t(kMaxSearchMatches));
}

TEST_F(SearchPanel, CaseAndAccentsAreFoldedUnlessTheSwitchesKeepThem) {
    // The second café is written with a combining accent.
    auto w = Open(Write("names.htm", "<p>Nat\xC3\xA1sha met Natasha and NATASHA at a caf\xC3\xA9."
                                     "<p>Another cafe\xCC\x81 and a cafe."));
    struct TCase {
        const char* Query;
        bool MatchCase, MatchAccents;
        std::size_t Count;
        const char* First; // the text of the first match
    } const cases[] = {
        {"natasha", false, false, 3, "Nat\xC3\xA1sha"},
        {"Natasha", true, false, 2, "Nat\xC3\xA1sha"},
        {"natasha", false, true, 2, "Natasha"},
        {"Natasha", true, true, 1, "Natasha"},
        {"NAT\xC3\x81SHA", false, false, 3, "Nat\xC3\xA1sha"},
        {"cafe", false, false, 3, "caf\xC3\xA9"},
        {"caf\xC3\xA9", false, false, 3, "caf\xC3\xA9"},
        {"caf\xC3\xA9", false, true, 2, "caf\xC3\xA9"},
        {"cafe", false, true, 1, "cafe"},
    };
    Type(*w, "x");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Query);
        w->SearchPanel->MatchCaseBox->setChecked(c.MatchCase);
        w->SearchPanel->MatchAccentsBox->setChecked(c.MatchAccents);
        w->SearchPanel->Field->setText(QString::fromUtf8(c.Query));
        w->SearchPanel->Search();
        ASSERT_EQ(w->SearchPanel->Matches().size(), c.Count);
        const ThtmlQuen::TTextRange first = w->SearchPanel->Matches()[0];
        EXPECT_EQ(ToUtf8(w->Viewer->TextOf(first.From, first.To)), c.First);
    }
    // The decomposed café is selected whole, its accent too.
    w->SearchPanel->MatchCaseBox->setChecked(false);
    w->SearchPanel->MatchAccentsBox->setChecked(false);
    w->SearchPanel->Field->setText("cafe");
    w->SearchPanel->Search();
    w->SearchPanel->List->itemClicked(w->SearchPanel->List->item(1));
    EXPECT_EQ(Selected(*w), "cafe\xCC\x81");
}

TEST_F(SearchPanel, EnterAndCtrlGStepThroughTheMatchesInOrder) {
    auto w = Open(Write("steps.htm", "<p>one two one three one"));
    Type(*w, "one");
    auto from = [&] { return w->Viewer->Selection().From; };
    QLineEdit* field = w->SearchPanel->Field;
    EXPECT_EQ(from(), 0);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(from(), 8);
    QTest::keyClick(field, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(from(), 18);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(from(), 0); // round again from the first
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(from(), 18);
    QTest::keyClick(field, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(from(), 8);
    EXPECT_EQ(w->SearchPanel->List->currentRow(), 1);
    // From the page too, the panel's matches are stepped through while it is open.
    w->Viewer->setFocus();
    QTest::keyClick(w->Viewer, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(from(), 18);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(SearchPanel, ASearchStartsFromThePageOnScreen) {
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<p>Paragraph " + std::to_string(i) + " has a marker in it.";
    auto w = Open(Write("long.htm", body));
    ThtmlQuen& v = *w->Viewer;
    v.SetVerticalPos(v.DocHeight() / 2);
    const int top = v.PlaceAtTop().Index;
    const int shownAt = v.VerticalPos();
    Type(*w, "marker");
    ASSERT_EQ(w->SearchPanel->Matches().size(), 300u);
    // The first match on the page, which stays where it was.
    const auto& matches = w->SearchPanel->Matches();
    const std::size_t current = *w->SearchPanel->Current();
    EXPECT_GE(matches[current].From, top);
    EXPECT_LT(matches[current - 1].From, top);
    EXPECT_EQ(v.VerticalPos(), shownAt);
    // The current match in view: Enter goes on from it. Out of view: from the page shown.
    QTest::keyClick(w->SearchPanel->Field, Qt::Key_Return);
    EXPECT_EQ(*w->SearchPanel->Current(), current + 1);
    v.SetVerticalPos(v.DocHeight() / 4);
    const int quarter = v.PlaceAtTop().Index;
    QTest::keyClick(w->SearchPanel->Field, Qt::Key_Return);
    EXPECT_GE(v.Selection().From, quarter);
    EXPECT_LT(matches[*w->SearchPanel->Current() - 1].From, quarter);
}

TEST_F(SearchPanel, AReloadedBookIsSearchedAgain) {
    const std::string book = Write("again.htm", "<p>one two");
    auto w = Open(book);
    Type(*w, "one");
    ASSERT_EQ(w->SearchPanel->Matches().size(), 1u);
    Write("again.htm", "<p>two one and one");
    w->ReloadButtonClick();
    EXPECT_EQ(w->SearchPanel->CountLabel->text().toStdString(), "2 matches");
    EXPECT_EQ(Selected(*w), "one");
}

TEST_F(SearchPanel, NoMatchIsSaidInThePanel) {
    auto w = Open(Write("zoo.htm", "<p>A lion and a tiger."));
    Type(*w, "zebra");
    EXPECT_EQ(w->SearchPanel->CountLabel->text().toStdString(), "No matches for 'zebra'");
    EXPECT_EQ(w->SearchPanel->List->count(), 0);
    QTest::keyClick(w->SearchPanel->Field, Qt::Key_Return);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
}

TEST_F(SearchPanel, SoftHyphensAndLineEndsNeverBreakAMatch) {
    // A soft hyphen inside the word; a text book's lines end inside the phrase.
    auto w = Open(Write("hyphen.htm", "<p>Then Na&shy;t&aacute;&shy;sha smiled."));
    Type(*w, "natasha smiled");
    ASSERT_EQ(w->SearchPanel->Matches().size(), 1u);
    EXPECT_EQ(Selected(*w), "Na\xC2\xADt\xC3\xA1\xC2\xADsha smiled");

    w->OpenBook(Write("lines.txt", "It was the end of War and\nPeace, the   book.\n"), 1);
    w->SearchPanel->Field->setText("war and peace, the book");
    w->SearchPanel->Search();
    ASSERT_EQ(w->SearchPanel->Matches().size(), 1u);
    // Each line is a block of its own: the selection reaches into the next.
    EXPECT_EQ(Selected(*w), "War andPeace, the   book");

    // A paragraph's words on both sides of where its line wraps.
    std::string words;
    for (int i = 0; i < 200; ++i)
        words += "w" + std::to_string(i) + " ";
    w->OpenBook(Write("wrap.htm", "<p>" + words), 0);
    ThtmlQuen& v = *w->Viewer;
    int wrapAt = -1, first = 0, top = 0;
    ASSERT_TRUE(v.LineTopOfIndex(0, first));
    for (int i = 1; i < v.IndexCount() && wrapAt < 0; ++i)
        if (v.LineTopOfIndex(i, top) && top != first)
            wrapAt = i;
    ASSERT_GT(wrapAt, 0);
    // The two words either side of the wrap.
    const std::u32string all = v.TextOf(0, v.IndexCount());
    const std::size_t before = all.rfind(U' ', std::size_t(wrapAt) - 2) + 1;
    const std::size_t after = all.find(U' ', std::size_t(wrapAt));
    const std::string phrase = ToUtf8(all.substr(before, after - before));
    w->SearchPanel->Field->setText(QString::fromStdString(phrase));
    w->SearchPanel->Search();
    ASSERT_EQ(w->SearchPanel->Matches().size(), 1u) << phrase;
    EXPECT_EQ(Selected(*w), phrase);
}

TEST_F(SearchPanel, CtrlFOpensThePanelAndTheMenuTheFindDialog) {
    auto w = Open(Write("menu.htm", "<p>words and more words"));
    w->Viewer->setFocus();
    QTest::keyClick(w->Viewer, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w->SearchPanel->isVisible());
    EXPECT_FALSE(w->FindDialog->isVisible());
    w->Find1->trigger();
    EXPECT_TRUE(w->FindDialog->isVisible());
    // The dialog finds its own text while the panel is open with another.
    w->SearchPanel->Field->setText("more");
    w->SearchPanel->Search();
    w->FindDialog->TextEdit->setText("words");
    w->Viewer->SetCaretIndex(0);
    w->FindDialog->OnFind(false);
    EXPECT_EQ(Selected(*w), "words");
    EXPECT_EQ(w->Viewer->Selection().From, 0);
}

} // namespace
} // namespace lectorn
