// Forms in a loaded document: typing, clicking and keys on the real controls, and what the
// viewer reports through OnFormSubmit and OnObjectClick.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include "document/form.h"
#include "platform/qt_control_factory.h"
#include "platform/qt_memo_edit.h"
#include "util/limits.h"

#include "document/form_controls.h"
#include "document/section.h"
#include "images/image_obj.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace lectorn {
namespace {

using Strings = std::vector<std::string>;

// What one call of OnFormSubmit handed over. The fields stand in the order of the callback's
// arguments, since the fixture fills them by position; all four strings have one type, so a
// swapped pair would still compile.
struct TSubmission {
    std::string Action, Target, EncType, Method;
    Strings Results;
};

// Gives each test a fresh, shown viewer of 600 by 400 and records its submissions. Load puts a
// page in it, Widget finds the Qt window of a control, Click and Type act on that window, and
// LastResults reads what came back.
class FormsInView : public ::testing::Test {
protected:
    void SetUp() override {
        V = std::make_unique<ThtmlQuen>();
        V->SetDefBackground(clWhite);
        V->resize(600, 400);
        V->show();
        V->OnFormSubmit = [this](const std::string& action, const std::string& target,
                                 const std::string& encType, const std::string& method,
                                 Strings results) {
            Submitted.push_back({action, target, encType, method, std::move(results)});
        };
    }

    // Runs the event loop once after loading, so that the work the load posted is done before a
    // test looks for control windows. Submissions recorded earlier stay in the list; a test that
    // loads several pages clears it itself.
    void Load(const std::string& html) {
        V->LoadHtmlBuffer(html);
        QApplication::processEvents();
    }

    // The i-th control window of that widget class, in text order.
    template <class W> W* Widget(int i = 0) {
        // Counts i down over the matches: for i = 1 the first one is passed over and the second
        // returned. Fewer matches than that give null, which some tests expect of a control out of
        // view.
        for (W* w : Widgets<W>())
            if (i-- == 0)
                return w;
        return nullptr;
    }

    // Walks the document's own list, so the order is that of the text and not of window creation.
    // A control whose window does not exist yet is left out, as is one of another class. An index
    // into the result therefore counts only windows made so far, and can shift as the view
    // scrolls.
    template <class W> std::vector<W*> Widgets() {
        std::vector<W*> out;
        for (TInlineControl* c : TViewerProbe::Document(*V).FormControlList)
            if (auto* w =
                    qobject_cast<W*>(QtWidgetOf(static_cast<TFormControlObj*>(c)->WindowControl())))
                out.push_back(w);
        return out;
    }

    // Clicks a control's window as the user does, and lets the queued report arrive.
    void Click(QWidget* w) {
        // A failed ASSERT leaves only this helper, not the test that called it: the test goes on,
        // with the failure recorded.
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        QApplication::processEvents();
    }

    // Sends the keys straight to the widget, which enters them at its cursor. In a freshly loaded
    // edit they follow the preset value, as "pre" and "+two" give "pre+two".
    void Type(QWidget* w, const QString& text) {
        ASSERT_TRUE(w);
        QTest::keyClicks(w, text);
    }

    // The placeholder keeps back() off an empty list and makes a missing submission readable in
    // the failure message.
    Strings LastResults() const {
        return Submitted.empty() ? Strings{"(nothing submitted)"} : Submitted.back().Results;
    }

    std::unique_ptr<ThtmlQuen> V;
    std::vector<TSubmission> Submitted;
};

// The pairs come in text order, and the pressed button adds its own name and value at its place in
// that order, here the last.
TEST_F(FormsInView, TypedTextAndThePressedButtonAreSubmittedInOrder) {
    Load("<form action=/find method=POST target=main enctype=text/plain>"
         "<input name=a> <input name=b value=pre> <input type=submit name=go value=Search>"
         "</form>");
    Type(Widget<QLineEdit>(0), "one");
    Type(Widget<QLineEdit>(1), "+two");
    Click(Widget<QPushButton>());
    ASSERT_EQ(Submitted.size(), 1u);
    EXPECT_EQ(Submitted[0].Action, "/find");
    EXPECT_EQ(Submitted[0].Target, "main");
    EXPECT_EQ(Submitted[0].EncType, "text/plain");
    EXPECT_EQ(Submitted[0].Method, "POST");
    EXPECT_EQ(Submitted[0].Results, (Strings{"a=one", "b=pre+two", "go=Search"}));
}

// What the last button of each page submits when clicked, without any other input.
TEST_F(FormsInView, EachKindSubmitsWhatThePageGivesIt) {
    // The rows fix the defaults. A checked box without a value sends "On", a radio button without
    // one an empty value, and an unchecked box nothing. A missing method is reported as "Get", and
    // a given one is cut to four characters: "PUTXYZ" becomes "PUTX". A textarea sends one pair
    // for each line, a multiple select one for each chosen option. Controls outside a form are
    // submitted too, and a form opened in a table cell still holds the button after the table.
    struct TCase {
        const char* Html;
        Strings Results;
        const char* Method;
    } cases[] = {
        {"<form><input name=a value=1><input type=submit></form>", {"a=1"}, "Get"},
        {"<form method=PUTXYZ><input type=checkbox name=c checked><input type=checkbox name=d>"
         "<input type=checkbox name=e value=x checked><input type=submit></form>",
         {"c=On", "e=x"},
         "PUTX"},
        {"<form><select name=m multiple><option selected>1<option>2"
         "<option selected value=three>3</select><input type=submit></form>",
         {"m=1", "m=three"},
         "Get"},
        {"<form><select name=s><option>first<option>second</select><input type=submit></form>",
         {"s=first"},
         "Get"},
        {"<form><select name=s size=3><option>a<option selected>b<option>c</select>"
         "<input type=submit></form>",
         {"s=b"},
         "Get"},
        {"<form><textarea name=t>one\ntwo\nthree</textarea><input type=submit></form>",
         {"t=one", "t=two", "t=three"},
         "Get"},
        {"<form><textarea name=t>no&nbsp;break</textarea><input type=submit></form>",
         {"t=no\u00a0break"},
         "Get"},
        {"<form><input type=radio name=r value=x><input type=radio name=r checked>"
         "<input type=hidden name=h value=v><input type=submit></form>",
         {"r=", "h=v"},
         "Get"},
        {"<input name=outside value=1><input type=submit name=b value=B>",
         {"outside=1", "b=B"},
         "Get"},
        {"<table border=1><tr><td><form><input name=a value=1><td><select name=s><option>x"
         "</select></table><input type=submit></form>",
         {"a=1", "s=x"},
         "Get"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Html);
        // The rows share one viewer and one list, so the count of one below holds only if the list
        // starts empty.
        Submitted.clear();
        Load(c.Html);
        const std::vector<QPushButton*> buttons = Widgets<QPushButton>();
        ASSERT_FALSE(buttons.empty());
        Click(buttons.back());
        ASSERT_EQ(Submitted.size(), 1u);
        EXPECT_EQ(Submitted[0].Results, c.Results);
        EXPECT_EQ(Submitted[0].Method, c.Method);
        EXPECT_EQ(Submitted[0].Action, "");
    }
}

// A button of type "button" takes its caption from its value. Its click reaches OnObjectClick with
// that value and the onclick text, and no submission follows.
TEST_F(FormsInView, PlainButtonsSubmitNothingAndReportTheirClick) {
    Load("<form><input name=a><input type=button value=Press onclick=hello></form>");
    std::vector<std::string> clicks;
    V->OnObjectClick = [&](const TControlClick& click) {
        EXPECT_EQ(click.Kind, TControlKind::PushButton);
        clicks.push_back(click.Value + ":" + click.OnClick);
    };
    QPushButton* button = Widget<QPushButton>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Press");
    Click(button);
    EXPECT_TRUE(Submitted.empty());
    EXPECT_EQ(clicks, Strings{"Press:hello"});
}

// The handler replaces the document while the click on one of its controls is still being dealt
// with. The click must be reported once and the old page's values still be submitted, though the
// new page has no controls left to read them from.
TEST_F(FormsInView, AClickHandlerMayOpenAnotherBook) {
    Load("<form><input name=a value=1><input type=submit onclick=go></form>");
    int clicks = 0;
    V->OnObjectClick = [&](const TControlClick& click) {
        ++clicks;
        EXPECT_EQ(click.OnClick, "go");
        V->LoadHtmlBuffer("<p>another book");
    };
    Click(Widget<QPushButton>());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(LastResults(), Strings{"a=1"});
    EXPECT_TRUE(TViewerProbe::Document(*V).FormControlList.empty());
}

// Enter submits a form whose one control is a text input, even with no button there. Any second
// control stops it, be it a submit button or a checkbox, as the two forms loaded next show.
TEST_F(FormsInView, EnterSubmitsOnlyTheLoneTextInput) {
    Load("<form action=/q><input name=q></form>");
    Type(Widget<QLineEdit>(), "word");
    QTest::keyClick(Widget<QLineEdit>(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(LastResults(), Strings{"q=word"});

    Submitted.clear();
    Load("<form><input name=q><input type=submit></form>"
         "<form><input name=p><input type=checkbox name=c></form>");
    QTest::keyClick(Widget<QLineEdit>(0), Qt::Key_Return);
    QTest::keyClick(Widget<QLineEdit>(1), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Submitted.empty());
}

// Choosing "C" clears "c", since names are compared without regard to case. The button named "d"
// and the "c" of the second form keep their state: a group is one name within one form.
TEST_F(FormsInView, RadioGroupsArePerFormAndIgnoreCase) {
    Load("<form><input type=radio name=c value=1 checked><input type=radio name=C value=2>"
         "<input type=radio name=d value=3 checked></form>"
         "<form><input type=radio name=c value=4 checked></form>");
    QRadioButton* second = Widget<QRadioButton>(1);
    Click(second);
    EXPECT_FALSE(Widget<QRadioButton>(0)->isChecked());
    EXPECT_TRUE(second->isChecked());
    EXPECT_TRUE(Widget<QRadioButton>(2)->isChecked()); // another name
    EXPECT_TRUE(Widget<QRadioButton>(3)->isChecked()); // another form
    // Clicking the chosen button again keeps it chosen.
    Click(second);
    EXPECT_TRUE(second->isChecked());
}

// Changes each kind of control, submits to prove that the changes took, then resets and submits
// again. Button 0 is the reset and button 1 the submit, by text order.
TEST_F(FormsInView, ResetRestoresEveryKind) {
    Load("<form><input name=e value=start><input type=password name=p value=pw>"
         "<input type=checkbox name=c checked><input type=radio name=r value=1 checked>"
         "<input type=radio name=r value=2><select name=l multiple><option selected>a"
         "<option>b</select><select name=k><option>x<option selected>y</select>"
         "<textarea name=t>line</textarea><input type=reset><input type=submit></form>");
    const Strings initial{"e=start", "p=pw", "c=on", "r=1", "l=a", "k=y", "t=line"};
    Type(Widget<QLineEdit>(0), "ed");
    Type(Widget<QLineEdit>(1), "more");
    Click(Widget<QCheckBox>());
    Click(Widget<QRadioButton>(1));
    QListWidget* list = Widget<QListWidget>();
    ASSERT_TRUE(list);
    // Both items are set by hand because the list allows several choices: selecting the second
    // would not clear the first.
    list->item(0)->setSelected(false);
    list->item(1)->setSelected(true);
    Widget<QComboBox>()->setCurrentIndex(0);
    Widget<QPlainTextEdit>()->setPlainText("changed\ntext");
    Click(Widget<QPushButton>(1));
    // The checkbox was clicked off, so it has no pair here, and the two lines of the memo give two
    // pairs named "t".
    EXPECT_EQ(LastResults(),
              (Strings{"e=started", "p=pwmore", "r=2", "l=b", "k=x", "t=changed", "t=text"}));
    Click(Widget<QPushButton>(0));
    Click(Widget<QPushButton>(1));
    Strings expected = initial;
    // The entry at index 2 is the checkbox's, which has no value of its own and so submits "On"
    // with a capital.
    expected[2] = "c=On";
    EXPECT_EQ(LastResults(), expected);
}

// An edit's width is its size times the width of "A" in the preformatted font at size 10, plus 5.
// Only the number before the comma counts in "30,1", giving 30, while a size of 0 or none at all
// gives 20. The maxlength limits typing and not the width: six keys leave "abc".
TEST_F(FormsInView, TheEditIsAsWideAsItsSize) {
    Load("<input size=\"30,1\"><input size=0><input><input size=7 maxlength=3>");
    TFont font;
    font.SetName(TViewerProbe::Document(*V).PreFontName);
    font.SetSize(10);
    const int a = font.TextWidth(U"A");
    EXPECT_EQ(Widget<QLineEdit>(0)->width(), 30 * a + 5);
    EXPECT_EQ(Widget<QLineEdit>(1)->width(), 20 * a + 5);
    EXPECT_EQ(Widget<QLineEdit>(2)->width(), 20 * a + 5);
    EXPECT_EQ(Widget<QLineEdit>(3)->width(), 7 * a + 5);
    Type(Widget<QLineEdit>(3), "abcdef");
    EXPECT_EQ(Widget<QLineEdit>(3)->text(), "abc");
}

// The stars are the edit's echo mode only, so the value behind them is the typed text. The input
// stands in no form, yet Enter submits it as the lone text input.
TEST_F(FormsInView, PasswordsShowStarsButSubmitTheirValue) {
    Load("<input type=password name=p>");
    QLineEdit* edit = Widget<QLineEdit>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    Type(edit, "secret");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(LastResults(), Strings{"p=secret"});
}

// Runs once with a name and once with an empty one, because the name decides the keys of the
// point: "map.x" and "map.y", or plain "x" and "y".
TEST_F(FormsInView, AnImageInputSendsThePointClickedOnce) {
    for (const char* name : {"map", ""}) {
        SCOPED_TRACE(name);
        Submitted.clear();
        Load(std::string("<form><input name=a value=1> <input type=image src=missing.gif "
                         "width=60 height=50 name=\"") +
             name + "\"> <input type=submit></form>");
        const TImageObj* image = nullptr;
        for (const auto& block : TViewerProbe::Document(*V))
            if (auto* s = dynamic_cast<TSection*>(block.get()); s && !s->InlineImages().Empty())
                image = dynamic_cast<const TImageObj*>(s->InlineImages()[0]);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->SubmitControl);
        // DrawTop counts from the top of the document and the mouse from the top of the panel, so
        // ViewTop is taken off. The offsets 12 and 34 lie inside the 60 by 50 image and must come
        // back as x and y.
        const QPoint p(image->DrawLeft + 12,
                       image->DrawTop - TViewerProbe::Document(*V).ViewTop + 34);
        QTest::mouseClick(TViewerProbe::Panel(*V), Qt::LeftButton, {}, p);
        QApplication::processEvents();
        const std::string prefix = *name ? std::string(name) + "." : "";
        EXPECT_EQ(LastResults(), (Strings{"a=1", prefix + "x=12", prefix + "y=34"}));
        // The point was sent; a later submit by the button no longer sends it.
        Click(Widget<QPushButton>());
        EXPECT_EQ(LastResults(), Strings{"a=1"});
    }
}

// The 80 paragraphs put the last edit and the checkbox far below the first edit, so walking with
// Tab has to scroll, and going back has to scroll again.
TEST_F(FormsInView, TabWalksTheControlsInTextOrderAndKeysScrollOtherwise) {
    std::string html = "<form><input name=first>";
    for (int i = 0; i < 80; ++i)
        html += "<p>line " + std::to_string(i);
    html += "<input name=last><input type=checkbox name=c></form>";
    Load(html);
    QLineEdit* first = Widget<QLineEdit>(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Out of view, the last edit has no window until Tab may reach it.
    EXPECT_FALSE(Widget<QLineEdit>(1));
    // The viewer's own keys scroll while no control has the focus.
    V->setFocus();
    QTest::keyClick(V.get(), Qt::Key_PageDown);
    EXPECT_GT(V->VerticalPos(), 0);
    QTest::keyClick(V.get(), Qt::Key_Home);
    EXPECT_EQ(V->VerticalPos(), 0);
    QApplication::processEvents();
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
    // The same lookup gave null before. Focus on the first edit has made a window for the next
    // control, since Tab needs one to go to, but it is not yet in view.
    QLineEdit* last = Widget<QLineEdit>(1);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->isVisible() && last->geometry().intersects(TViewerProbe::Panel(*V)->rect()));
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    // The next control, out of view, takes the focus and is brought into view.
    EXPECT_TRUE(last->hasFocus());
    EXPECT_GT(V->VerticalPos(), 0);
    EXPECT_TRUE(last->isVisible());
    EXPECT_GE(last->y(), 0);
    EXPECT_LT(last->y(), V->PanelHeight());
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_TRUE(Widget<QCheckBox>()->hasFocus());
    // Backtab walks back to the first control, out of view again, and brings it back.
    QTest::keyClick(Widget<QCheckBox>(), Qt::Key_Backtab);
    // The second step back, from the last edit to the first, which the scrolling had taken out of
    // view.
    QTest::keyClick(last, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->isVisible());
    EXPECT_GE(first->y(), 0);
}

TEST_F(FormsInView, OnlyTheControlsOfTheViewAreShownAndTheyMoveWithTheText) {
    std::string html;
    for (int i = 0; i < 200; ++i)
        html += "<input name=n" + std::to_string(i) + "><br>";
    Load(html);
    // Counts the visible edits and checks on the way that each overlaps the panel's height at
    // least in part. Hidden windows are skipped, as they may lie anywhere.
    auto shown = [&] {
        int n = 0;
        for (QLineEdit* e : Widgets<QLineEdit>()) {
            if (!e->isVisible())
                continue;
            ++n;
            EXPECT_GT(e->y() + e->height(), 0);
            EXPECT_LT(e->y(), V->PanelHeight());
        }
        return n;
    };
    const int atTop = shown();
    EXPECT_GT(atTop, 5);
    EXPECT_LT(atTop, 40);
    QLineEdit* tenth = Widget<QLineEdit>(10);
    const int y = tenth->y();
    V->SetVerticalPos(57);
    QApplication::processEvents();
    // Scrolling by 57 must move the window up by exactly 57, or the control would drift from the
    // line it belongs to.
    EXPECT_EQ(tenth->y(), y - 57);
    for (int step = 0; step < 30; ++step)
        QTest::keyClick(V.get(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_GT(shown(), 5);
    // The first edit keeps its window after leaving the view; it is only hidden. A null here would
    // mean the window had been dropped.
    EXPECT_FALSE(Widget<QLineEdit>(0)->isVisible());
}

// Three controls are in view at the top and six lie below the 80 paragraphs. Submitting, grouping
// radio buttons and resetting must work on the state of those six before they have windows, and
// the windows made later must take that state over.
TEST_F(FormsInView, ControlsOutOfViewHaveNoWindowYetSubmitResetAndShowTheirState) {
    std::string html = "<form><input type=radio name=r value=top><input type=reset>"
                       "<input type=submit>";
    for (int i = 0; i < 80; ++i)
        html += "<p>line " + std::to_string(i);
    html += "<input name=e value=hello maxlength=4><input type=checkbox name=c checked>"
            "<input type=radio name=r value=low checked><select name=l size=3 multiple>"
            "<option selected>a<option>b<option selected>c</select><select name=k>"
            "<option>x<option selected>y</select><textarea name=t rows=3>one\ntwo</textarea>"
            "</form>";
    Load(html);
    const std::vector<TInlineControl*>& controls = TViewerProbe::Document(*V).FormControlList;
    ASSERT_EQ(controls.size(), 9u);
    // Goes by the place in the document's list, so a missing window shows as null instead of
    // shifting the index, as it would with Widget.
    auto window = [&](std::size_t i) {
        return static_cast<TFormControlObj*>(controls[i])->WindowControl();
    };
    std::vector<std::pair<int, int>> sizes;
    for (std::size_t i = 3; i < controls.size(); ++i) {
        EXPECT_FALSE(window(i)) << "control " << i;
        // The layout's sizes are noted before any window exists, to be compared with the real
        // windows once they are shown.
        sizes.emplace_back(controls[i]->Width(), controls[i]->Height());
    }
    // The maxlength of 4 already cuts the preset "hello" to "hell" in what is submitted, with no
    // window there to do it.
    const Strings initial{"e=hell", "c=On", "r=low", "l=a", "l=c", "k=y", "t=one", "t=two"};
    Click(Widget<QPushButton>(1));
    EXPECT_EQ(LastResults(), initial);
    // The radio button in view unchecks its group's button below, which has no window.
    Click(Widget<QRadioButton>(0));
    Click(Widget<QPushButton>(1));
    // "r=top" comes first now because its button stands first in the text, and "r=low" is gone.
    EXPECT_EQ(LastResults(),
              (Strings{"r=top", "e=hell", "c=On", "l=a", "l=c", "k=y", "t=one", "t=two"}));
    // Shown at last, each window shows that state, in the room the layout kept for it.
    V->SetVerticalPos(V->DocHeight());
    // Paints at once instead of waiting for the event loop. The windows must exist and be shown by
    // the end of this paint, since the loop below looks for them without running any events.
    TViewerProbe::Panel(*V)->repaint();
    for (std::size_t i = 3; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(window(i));
        EXPECT_TRUE(window(i)->IsShown());
        EXPECT_EQ(std::make_pair(window(i)->Width(), window(i)->Height()), sizes[i - 3]);
    }
    EXPECT_EQ(Widget<QLineEdit>(0)->text(), "hell");
    EXPECT_TRUE(Widget<QCheckBox>(0)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(1)->isChecked());
    EXPECT_EQ(Widget<QListWidget>(0)->selectedItems().size(), 2);
    EXPECT_EQ(Widget<QComboBox>(0)->currentText(), "y");
    EXPECT_EQ(Widget<QPlainTextEdit>(0)->toPlainText(), "one\ntwo");
    // Reset puts the page's state back, in the windows as in the one still out of view.
    V->SetVerticalPos(0);
    // The buttons have to be back in view, because Click insists on a visible window.
    TViewerProbe::Panel(*V)->repaint();
    Click(Widget<QPushButton>(0));
    Click(Widget<QPushButton>(1));
    EXPECT_EQ(LastResults(), initial);
}

TEST_F(FormsInView, TabFollowsTheTextWhateverOrderTheControlsCameIntoView) {
    std::string html;
    for (int i = 0; i < 120; ++i)
        html += "<input name=n" + std::to_string(i) + "><br>";
    Load(html);
    const std::vector<TInlineControl*>& controls = TViewerProbe::Document(*V).FormControlList;
    // Looks up by document order. Widget(i) would skip the edits without windows, and so hide the
    // very gap set up here.
    auto edit = [&](std::size_t i) {
        return qobject_cast<QLineEdit*>(
            QtWidgetOf(static_cast<TFormControlObj*>(controls[i])->WindowControl()));
    };
    // Windows are made as controls come into view: the top, then further down, then (the
    // view grown) those between, which Tab must reach between the other two.
    const int step = controls[1]->YValue - controls[0]->YValue;
    V->SetVerticalPos(0);
    TViewerProbe::Panel(*V)->repaint();
    // Whole rows that fit the view. With a panel of 400 and rows of 25 that is 16: the view jumps
    // to row 32, leaving rows 16 to 31 without windows, and the view grown four times as high then
    // brings them in. The walk to row 48 crosses both seams.
    const std::size_t shown = V->PanelHeight() / step;
    V->SetVerticalPos(int(2 * shown) * step);
    TViewerProbe::Panel(*V)->repaint();
    V->SetVerticalPos(0);
    V->resize(V->width(), 4 * V->height());
    QApplication::processEvents();
    TViewerProbe::Panel(*V)->repaint();
    ASSERT_TRUE(edit(3 * shown) && edit(3 * shown)->isVisible());
    edit(0)->setFocus();
    QApplication::processEvents();
    for (std::size_t i = 0; i < 3 * shown; ++i) {
        ASSERT_TRUE(edit(i) && edit(i)->hasFocus()) << "control " << i;
        QTest::keyClick(edit(i), Qt::Key_Tab);
        QApplication::processEvents();
    }
}

TEST_F(FormsInView, ControlsScrolledInLineByLineShowAtOnceAsInAWholePaint) {
    // Each line step paints the uncovered strip once: the controls entering the view must be
    // shown and painted by that one paint, as a whole paint shows them.
    static const char* const kKinds[] = {"<input name=e value=text>",
                                         "<input type=checkbox checked>",
                                         "<input type=radio>",
                                         "<select><option>one<option selected>two</select>",
                                         "<input type=submit>",
                                         "<textarea rows=2 cols=20>a\nb</textarea>",
                                         "<select size=3><option>x<option>y</select>"};
    std::string html;
    for (int i = 0; i < 60; ++i)
        html += "<p>Row " + std::to_string(i) + ": " + kKinds[i % 7] + " and words after it.";
    Load(html);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(V.get()));
    // Reads the pixels from the screen. Grabbing the widget itself would paint it afresh and so
    // hide anything the line step had failed to draw.
    auto screen = [&] { return V->screen()->grabWindow(V->winId()).toImage(); };
    ASSERT_FALSE(screen().isNull());
    const QRect panel = TViewerProbe::Panel(*V)->rect();
    for (int step = 1; step <= 40; ++step) {
        QTest::keyClick(V.get(), Qt::Key_Down);
        // The one paint the step asks for, and nothing posted after it.
        QCoreApplication::sendPostedEvents(V.get(), QEvent::UpdateRequest);
        // Checks the windows that are direct children of the panel: each one touching the visible
        // area must be shown. The parts inside a control, whose parent is another widget, pass by
        // the first condition.
        for (QWidget* w : Widgets<QWidget>())
            EXPECT_TRUE(w->parentWidget() != TViewerProbe::Panel(*V) ||
                        !w->geometry().intersects(panel) || w->isVisible())
                << "after line step " << step;
        const QImage scrolled = screen();
        V->repaint();
        // The picture left by the strip paint has to equal that of a whole repaint, pixel for
        // pixel.
        ASSERT_TRUE(scrolled == screen()) << "after line step " << step;
    }
}

TEST_F(FormsInView, ControlsShownByAPaintAreNotPaintedAgainOnceItsEventsAreDone) {
    // The paint that shows a control paints it: what Qt posts on showing it (a repaint, a
    // memo's bars laid out again) must not paint it, or the view under it, a second time.
    std::string html;
    for (const char* control :
         {"<input value=text>", "<input type=checkbox checked>", "<input type=radio>",
          "<select><option>one<option selected>two</select>", "<input type=submit>",
          "<textarea rows=2 cols=20>a\nb</textarea>"})
        html += std::string("<p>") + control + " and words after it.";
    Load("<p>Nothing yet.");
    // Loaded directly and not through Load, which would run the event loop. What showing the
    // controls posts must still be waiting when the counting starts.
    V->LoadHtmlBuffer(html);
    QWidget* panel = TViewerProbe::Panel(*V);
    panel->repaint();
    ASSERT_EQ(Widgets<QWidget>().size(), 6u);
    struct TPaints : QObject {
        QWidget* Panel;
        int Count = 0;
        // Counts paints of the panel and of whatever lies inside it, and returns false so that
        // each event still reaches its widget.
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget &&
                (widget == Panel || Panel->isAncestorOf(widget)))
                ++Count;
            return false;
        }
    } paints;
    paints.Panel = panel;
    // Installed after the repaint, so that the one wanted paint is not counted. The loop then runs
    // twice, as handling the first events may post more.
    qApp->installEventFilter(&paints);
    QApplication::processEvents();
    QApplication::processEvents();
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.Count, 0);
}

// A memo too long for its document to hold whole: the window shows a piece at a time, and
// what it submits, copies and resets is still the whole text, the reader's typing included
// wherever it was typed.
TEST_F(FormsInView, AHugeMemoShowsAPieceYetSubmitsCopiesAndResetsItsWholeText) {
    std::string text;
    // Half as long again as the limit for a memo held whole, so the memo has to work in pieces.
    for (int i = 0; text.size() < std::size_t(kMaxWholeMemoBytes) * 3 / 2; ++i) {
        // The characters take one, two and four bytes in UTF-8, and the last of them two units in
        // a QString, so mixing up bytes, units and characters would show as a shifted or broken
        // text. The no-break space must also survive, and not come back as a plain blank.
        text += "Line " + std::to_string(i) + ": caf\u00e9 \U0001D11E no\u00a0break\n";
        // A line too long to lay out whole, about halfway.
        if (i == 14000)
            for (int j = 0; j < 2 * kMaxMemoLineBytes; j += 10)
                text += "long \u00e9\u00e9 ";
    }
    text += "the end";
    Load("<form><textarea name=t rows=5 cols=40>" + text +
         "</textarea><input type=reset><input type=submit></form>");
    auto* area =
        static_cast<TTextAreaFormControlObj*>(TViewerProbe::Document(*V).FormControlList[0]);
    // Compared inside EXPECT_TRUE, here and below, so that a failure does not print both of the
    // huge strings.
    ASSERT_TRUE(area->InitialText() == text);
    auto* memo = dynamic_cast<TMemoEdit*>(Widget<QPlainTextEdit>());
    ASSERT_TRUE(memo);
    auto pieceIsSmall = [&] { return memo->document()->characterCount() < kMaxWholeMemoBytes / 4; };
    EXPECT_TRUE(pieceIsSmall());
    QScrollBar* bar = memo->TextScrollBar();
    ASSERT_TRUE(memo->Pieced() && bar && bar->isVisible());
    // Submits the form and puts the text together again from its one pair per line. Only what
    // stands before the first "=" is taken off, so the text itself may hold that character.
    auto submitted = [&] {
        Click(Widget<QPushButton>(1));
        std::string joined;
        for (const std::string& line : LastResults())
            joined += (joined.empty() ? "" : "\n") + line.substr(line.find('=') + 1);
        return joined;
    };
    EXPECT_TRUE(submitted() == text);

    // Scrolled to the end of its piece, as by the wheel, the memo loads the next piece and
    // keeps the view on the same line.
    QScrollBar* pieceBar = memo->verticalScrollBar();
    // The far end of the piece's own bar, which is not the end of the text. The next piece is
    // loaded when the events run, so the line at the top is noted before that.
    pieceBar->setValue(pieceBar->maximum());
    const QString shown = memo->cursorForPosition(QPoint(0, 0)).block().text();
    QApplication::processEvents();
    EXPECT_GT(memo->PieceStart(), 0u);
    // Below its maximum again, so there is text under the view to scroll into, while the top line
    // has not moved.
    EXPECT_LT(pieceBar->value(), pieceBar->maximum());
    EXPECT_EQ(memo->cursorForPosition(QPoint(0, 0)).block().text(), shown);
    EXPECT_TRUE(submitted() == text);

    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == QString::fromStdString(text));

    // A mark typed at the start, at the top of the view moved to five places down the text's
    // own bar, and at the end.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    // The text holds no "#" of its own, so each one found later is a mark typed here.
    Type(memo, "#");
    const int places = 5;
    for (int k = 1; k <= places; ++k) {
        // Place k lies at k sixths of the bar. The product is taken in 64 bits, as a large maximum
        // times k might not fit an int.
        bar->setValue(int(std::int64_t(bar->maximum()) * k / (places + 1)));
        QApplication::processEvents();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        Type(memo, "#");
        QApplication::processEvents();
        EXPECT_TRUE(pieceIsSmall()) << "place " << k;
    }
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    Type(memo, "#");
    const std::string typed = submitted();
    // Splits the result into the text without marks and the offset of each mark in that text:
    // "#ab#c" would give "abc" with marks at 0 and 2. The offsets can then be measured against the
    // original text.
    std::vector<std::size_t> marks;
    std::string unmarked;
    for (const char c : typed)
        if (c == '#')
            marks.push_back(unmarked.size());
        else
            unmarked += c;
    EXPECT_TRUE(unmarked == text);
    // One mark at the start, five in between and one at the end, seven in all. Mark 0 is the
    // start's, so marks[k] belongs to place k.
    ASSERT_EQ(marks.size(), std::size_t(places + 2));
    EXPECT_EQ(marks.front(), 0u);
    EXPECT_EQ(marks.back(), text.size());
    // The places are only near their share of the text, since the bar and the click go by lines.
    // Place 3 of 5 must fall between 0.48 and 0.52 of the length.
    for (int k = 1; k <= places; ++k)
        EXPECT_NEAR(double(marks[std::size_t(k)]) / double(text.size()), double(k) / (places + 1),
                    0.02)
            << "place " << k;

    // The whole text selected and typed over leaves only what was typed.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    // The selection covers the pieces not loaded as well, so one key replaces the whole text and
    // not just the piece shown.
    Type(memo, "x");
    EXPECT_EQ(submitted(), "x");
    Click(Widget<QPushButton>(0));
    // After the reset the memo is long again, so it must go back to working in pieces, and begin
    // at the first.
    EXPECT_TRUE(memo->Pieced());
    EXPECT_EQ(memo->PieceStart(), 0u);
    EXPECT_TRUE(submitted() == text);
}

} // namespace
} // namespace lectorn
