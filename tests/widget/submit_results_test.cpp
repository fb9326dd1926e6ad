// The reader's answers to the forms of a book: the submit-results window and ONCLICK messages.
#include "app/main_window.h"
#include "app/submit_form.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include "document/form.h"
#include "no_desktop.h"
#include "platform/qt_control_factory.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace lectorn {
namespace {

// Drives the reader's main window with key presses and mouse clicks on forms, then checks what
// reaches the submit-results window and the message callbacks. The form tests write their markup
// to a temporary book, open it, find the resulting Qt widgets through the document's control list
// and click them at their centres. Both message callbacks append to one list, so its order is the
// order of the clicks. A plain test at the end checks the masking of a result line alone.
class SubmitResults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Books.isValid());
        W = std::make_unique<TForm1>(Books.filePath("lectorn.ini").toStdString(), "",
                                     std::make_unique<test::TNoDesktop>());
        W->ShowError = [this](const std::string& m) { Messages.push_back(m); };
        W->ShowInformation = [this](const std::string& m) { Messages.push_back(m); };
        W->show();
    }

    // Every call overwrites the same book.htm. The stream is a temporary, so the text is flushed
    // and the file closed before OpenHtmlBook reads it. The events run last because a control
    // becomes visible through a paint, and Click insists on a visible one.
    void Open(const std::string& html) {
        const std::string path = Books.filePath("book.htm").toStdString();
        std::ofstream(path) << html;
        W->OpenHtmlBook(path);
        QApplication::processEvents();
    }

    // The i-th control window of that widget class, in text order.
    template <class T> T* Control(int i = 0) {
        // The index counts down on widgets of class T alone, so other controls in between do not
        // matter: Control<QPushButton>(1) is the second button even with edits before it.
        for (TInlineControl* c : TViewerProbe::Document(*W->Viewer).FormControlList)
            if (auto* w =
                    qobject_cast<T*>(QtWidgetOf(static_cast<TFormControlObj*>(c)->WindowControl())))
                if (i-- == 0)
                    return w;
        // Fewer than i + 1 such widgets give null, which Click turns into a test failure.
        return nullptr;
    }

    static void Click(QWidget* w) {
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(w && w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        QApplication::processEvents();
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int i = 0; i < W->SubmitForm->ResultBox->count(); ++i)
            out.push_back(W->SubmitForm->ResultBox->item(i)->text().toStdString());
        return out;
    }

    // Declared before W, so it is destroyed after it: the directory outlives the window that uses
    // its files.
    QTemporaryDir Books;
    std::unique_ptr<TForm1> W;
    std::vector<std::string> Messages;
};

TEST_F(SubmitResults, ASubmissionFillsTheWindowAndTheNextReplacesIt) {
    Open("<form action=/cgi/find method=post><input name=q value=x>"
         "<input type=password name=pw><input type=submit name=go value=Go></form>"
         "<form action=/other><input name=z value=1><input type=submit></form>");
    ASSERT_TRUE(W->SubmitForm);
    EXPECT_FALSE(W->SubmitForm->isVisible());
    std::vector<std::string> handed;
    // The window's own handler is kept and called from the replacement, so the raw results are
    // captured while the submit window still fills.
    auto reader = W->Viewer->OnFormSubmit;
    W->Viewer->OnFormSubmit = [&](const std::string& a, const std::string& t, const std::string& e,
                                  const std::string& m, std::vector<std::string> r) {
        // Copied before the next line moves r away.
        handed = r;
        reader(a, t, e, m, std::move(r));
    };
    QTest::keyClicks(Control<QLineEdit>(1), "hunter22");
    Click(Control<QPushButton>(0));
    EXPECT_TRUE(W->SubmitForm->isVisible());
    EXPECT_EQ(W->SubmitForm->windowTitle(), "Submit Results");
    EXPECT_EQ(W->SubmitForm->ActionText->text(), "/cgi/find");
    EXPECT_EQ(W->SubmitForm->MethodText->text(), "post");
    // The viewer still hands the value on; only the window hides it.
    EXPECT_EQ(handed, (std::vector<std::string>{"q=x", "pw=hunter22", "go=Go"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"q=x", "pw=********", "go=Go"}));
    Click(Control<QPushButton>(1));
    EXPECT_EQ(W->SubmitForm->ActionText->text(), "/other");
    // Without a METHOD the form reports "Get", while a given one keeps its spelling, as "post" did
    // above.
    EXPECT_EQ(W->SubmitForm->MethodText->text(), "Get");
    // The second submit button has no name and adds no line, and the three lines of the first form
    // are gone.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"z=1"}));
}

TEST_F(SubmitResults, OnClickDisplayTellsTheStateOfTheBox) {
    Open("<input type=checkbox value=agree onclick=display>"
         "<input type=radio name=r value=yes onclick=display>"
         "<input type=button value=B onclick=\"Hello there\"><input type=button value=C>"
         "<input type=checkbox onclick=display>");
    Click(Control<QCheckBox>());
    Click(Control<QCheckBox>());
    Click(Control<QRadioButton>());
    Click(Control<QPushButton>(0));
    // C has no ONCLICK, so these six clicks give five messages.
    Click(Control<QPushButton>(1));
    Click(Control<QCheckBox>(1)); // no VALUE: the tag's, not the "On" it submits
    EXPECT_EQ(Messages, (std::vector<std::string>{"agree is checked", "agree is unchecked",
                                                  "yes is checked", "Hello there", " is checked"}));
}

TEST(MaskedResult, HidesTheValueOfASecretLineOnly) {
    EXPECT_EQ(MaskedResult("pw=abc", true), "pw=***");
    // The two umlauts take two bytes each in UTF-8, so the value is 10 bytes but 8 characters: the
    // mask counts characters.
    EXPECT_EQ(MaskedResult("pw=pässwörd", true), "pw=********");
    EXPECT_EQ(MaskedResult("pw=", true), "pw=");
    // Only the first "=" divides name from value, so the value is "a=b" and gets three stars.
    EXPECT_EQ(MaskedResult("pw=a=b", true), "pw=***");
    EXPECT_EQ(MaskedResult("pw=abc", false), "pw=abc");
}

} // namespace
} // namespace lectorn
