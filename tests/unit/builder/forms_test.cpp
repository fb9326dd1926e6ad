// The builder's form readers, on a document without a view (controls without windows still
// submit what the page gives them).
#include "build_helpers.h"

#include "document/form_controls.h"
#include "util/limits.h"

#include <fstream>
#include <sstream>

namespace lectorn {
namespace {

using test::BuildFixture;
using test::Strings;

class Forms : public BuildFixture {
protected:
    Forms() { Doc.SetHost(&Host); }
    // Host is a member of this class and Doc belongs to the base, so Host is destroyed first.
    // Taking it out here keeps the document from holding a pointer to a dead host while the base
    // is torn down.
    ~Forms() override { Doc.SetHost(nullptr); }

    // Keeps the last submission's ACTION, METHOD and lines.
    class TLastSubmission : public TStandaloneHost {
    public:
        explicit TLastSubmission(Forms& test) : TStandaloneHost(test.Doc), Test(test) {}
        // Each submission overwrites the one before it, so a test has to check Results before it
        // submits another form.
        void SubmitForm(TFormSubmission submission) override {
            Test.Action = submission.Action;
            Test.Method = submission.Method;
            Test.Results = std::move(submission.Results);
        }
        Forms& Test;
    };

    // Gives null both when there is no control i and when that control is of another type. A test
    // that expects null should therefore check the size of the list first.
    template <class T> T* Control(std::size_t i) {
        return i < Doc.FormControlList.size() ? dynamic_cast<T*>(Doc.FormControlList[i]) : nullptr;
    }

    // The cast is unchecked and i is not compared with the count, so the caller must know that the
    // form exists. Controls outside any FORM get a default form, which is why tests without a FORM
    // tag can use Form(0).
    ThtmlForm& Form(std::size_t i) { return static_cast<ThtmlForm&>(*Doc.FormObjs[i]); }

    std::string Action, Method;
    std::vector<std::string> Results;
    // Declared after the strings and lines it fills, so they exist for the whole of its life.
    TLastSubmission Host{*this};
};

TEST_F(Forms, OptionsTakeTheirValueAndSelection) {
    Parse("<form><select name=s multiple><option value=1>One <option selected>  Two  </option>"
          "<option></option><b>bold</b><option value=3 selected>Three</select>after</form>");
    auto* list = Control<TListBoxFormControlObj>(0);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Options.size(), 3u);
    EXPECT_EQ(list->Options[0].Text, U"One");
    EXPECT_EQ(list->Options[0].Value, U"1");
    EXPECT_EQ(list->Options[1].Text, U"Two");
    EXPECT_TRUE(list->Options[1].Selected);
    // The empty option is dropped; tags inside the SELECT are skipped.
    EXPECT_EQ(list->Options[2].Text, U"Three");
    // The longest option sets this: One and Two have 3 characters, Three has 5.
    EXPECT_EQ(list->MaxChars, 5);
    Form(0).Submit();
    // Two has no VALUE, so its trimmed text is submitted, while Three sends its VALUE, 3. One is
    // not selected and sends nothing.
    EXPECT_EQ(Results, Strings({"s=Two", "s=3"}));
    EXPECT_NE(AllText().find(U"after"), std::u32string::npos);
}

TEST_F(Forms, SelectKindFollowsMultipleAndSize) {
    Parse("<select><option>a</select><select size=1><option>a</select>"
          "<select size=2><option>a</select><select multiple><option>a</select>");
    ASSERT_EQ(Doc.FormControlList.size(), 4u);
    EXPECT_TRUE(Control<TComboFormControlObj>(0));
    EXPECT_TRUE(Control<TComboFormControlObj>(1));
    // A combo box also casts to TListBoxFormControlObj, as later tests with a plain SELECT rely
    // on. The failed cast to the combo type is therefore what shows that SIZE=2 gives a real list
    // box.
    EXPECT_FALSE(Control<TComboFormControlObj>(2));
    EXPECT_TRUE(Control<TListBoxFormControlObj>(2));
    EXPECT_TRUE(Control<TListBoxFormControlObj>(3)->Multiple);
}

TEST_F(Forms, TextAreaContentIsKeptVerbatim) {
    Parse("<textarea name=t>  two  spaces\r\n\r\n<b>tags</b> &amp; stay\r\nlast</textarea>after");
    auto* area = Control<TTextAreaFormControlObj>(0);
    ASSERT_TRUE(area);
    // Each CR LF pair ends one line, so the doubled pair leaves an empty string between its
    // neighbours. Leading and double blanks stay and the entity is decoded, but the B tags remain
    // as characters.
    EXPECT_EQ(area->InitialLines(),
              (std::vector<std::u32string>{U"  two  spaces", U"", U"<b>tags</b> & stay", U"last"}));
    EXPECT_NE(AllText().find(U"after"), std::u32string::npos);
}

TEST_F(Forms, UnterminatedTextAreaAndSelectEndWithTheInput) {
    Parse("<textarea name=t>abc<p>def");
    auto* area = Control<TTextAreaFormControlObj>(0);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->InitialLines(), (std::vector<std::u32string>{U"abc<p>def"}));
    // Empties the control list, so that index 0 below is the SELECT and not the text area.
    Doc.Clear();
    Parse("before <select name=s><option>a<option>b");
    auto* list = Control<TListBoxFormControlObj>(0);
    ASSERT_TRUE(list);
    // The end of the input closes option b just as the next OPTION tag closed a.
    EXPECT_EQ(list->Options.size(), 2u);
    EXPECT_NE(AllText().find(U"before"), std::u32string::npos);
}

// Broken form markup as pages in the wild have it: markup inside a text area, a SELECT ended
// by a wrong end tag, an OPTION outside any SELECT and the end tag of a text area never opened.
TEST_F(Forms, BadFormMarkupKeepsEveryControlAndTheTextAfterThem) {
    Parse("<h2>Text areas</h2>\n"
          "<form action=\"/cgi-bin/echo\" method=\"get\">\n"
          "<textarea name=\"first\" cols=\"50\" rows=\"3\">\nSome words.\n</textarea>\n<br>\n"
          "<textarea name=\"second\" cols=\"50%\" rows=\"3\">\n"
          "Markup in here stays text.\n<button>Not a button</button>\n</textarea>\n<hr>\n"
          "<input type=\"submit\" value=\"Send\">\n<br>\n<input type=\"reset\" value=\"Clear\">\n"
          "</form>\n"
          "<h2>A select ended wrongly</h2>\n<select>\n<option>one</option>\n"
          "<option>two</option>\n<option>three</option>\n</notselect>\n<br>\n"
          "<select>\n<option>four</option>\n<option>five</option>\n<option>six</option>\n"
          "</select>\n"
          "<h2>An option outside</h2>\n<option>seven</option>\n"
          "<h2>The end of a text area never opened</h2>\n</textarea>\n<p>The last words.\n");
    // Two text areas, two buttons and one select: </notselect> does not end the first SELECT,
    // so the second one's options join it up to its </select>.
    ASSERT_EQ(Doc.FormControlList.size(), 5u);
    // Controls are listed in page order: the text areas are 0 and 1, the submit and reset buttons
    // 2 and 3, and the joined SELECT is 4.
    auto* second = Control<TTextAreaFormControlObj>(1);
    ASSERT_TRUE(second);
    // The line break right after the opening tag counts and gives the empty first line, while the
    // one before the end tag adds no empty last line.
    EXPECT_EQ(second->InitialLines(),
              (std::vector<std::u32string>{U"", U"Markup in here stays text.",
                                           U"<button>Not a button</button>"}));
    auto* select = Control<TListBoxFormControlObj>(4);
    ASSERT_TRUE(select);
    // These are one to six; seven comes after the SELECT has ended and joins nothing.
    EXPECT_EQ(select->Options.size(), 6u);
    const std::u32string text = AllText();
    EXPECT_NE(text.find(U"The end of a text area never opened"), std::u32string::npos);
    EXPECT_NE(text.find(U"The last words."), std::u32string::npos);
}

TEST_F(Forms, ControlsJoinTheirFormAndADefaultOneOutsideAny) {
    Parse("<input name=a value=1><form action=/x method=PUTXYZ target=t enctype=e>"
          "<input name=b value=2></form><input name=c value=3><form><input name=d></form>");
    // In page order, 0 is the default form made for a, 1 is the FORM with an ACTION, 2 is a new
    // default form for c and 3 is the last FORM.
    ASSERT_EQ(Doc.FormObjs.Count(), 4u);
    EXPECT_EQ(Form(0).Controls.size(), 1u);
    // Only the first four characters of METHOD are kept, so PUTXYZ becomes PUTX.
    EXPECT_EQ(Form(1).Method, U"PUTX");
    EXPECT_EQ(Form(1).Target, U"t");
    EXPECT_EQ(Form(1).EncType, U"e");
    EXPECT_EQ(Form(3).Method, U"Get");
    Form(0).Submit();
    EXPECT_EQ(Action, "");
    // A default form uses Get, the same method as a FORM without METHOD.
    EXPECT_EQ(Method, "Get");
    EXPECT_EQ(Results, Strings({"a=1"}));
    // After /FORM a new default form starts.
    Form(2).Submit();
    EXPECT_EQ(Results, Strings({"c=3"}));
}

TEST_F(Forms, ControlsOfADroppedSectionLeaveTheirForm) {
    // BODY starts the page again: the section read before it goes, with its controls.
    Parse("<input name=a value=1><textarea name=t>x</textarea><body bgcolor=red>"
          "<input name=b value=2>");
    // The cast reads the type from each object itself, so the list must hold only live controls by
    // now.
    for (const TInlineControl* c : Doc.FormControlList)
        EXPECT_NE(dynamic_cast<const TFormControlObj*>(c), nullptr);
    // A control is known both to its form and to Doc.FormControlList, and has to leave both. These
    // two calls exercise the form's side, the size check at the end the document's.
    Form(0).ResetControls();
    Form(0).Submit();
    EXPECT_EQ(Results, Strings({"b=2"}));
    EXPECT_EQ(Doc.FormControlList.size(), 1u);
}

TEST_F(Forms, HiddenFieldsTakeNoPlaceInTheText) {
    Parse("a<input type=hidden name=h value=v>b<input type=HIDDEN name=i>");
    // A control placed in the text leaves a kControlMarker there, as the PRE test below shows.
    // Hidden fields leave none, so a and b touch.
    EXPECT_EQ(Sections()[0]->Chars.str(), U"ab");
    Form(0).Submit();
    // The type matches in either case, and a field without VALUE is still sent, with nothing after
    // its equals sign.
    EXPECT_EQ(Results, Strings({"h=v", "i="}));
    EXPECT_EQ(Form(0).VisibleCount(), 0);
}

TEST_F(Forms, ControlsInPreformattedTextArePlacedInTheirLine) {
    Parse("<pre>name <input name=n value=x> end\n<select name=s><option>o</select></pre>after");
    ASSERT_EQ(Doc.FormControlList.size(), 2u);
    EXPECT_EQ(Find(std::u32string(U"name ") + kControlMarker + U" end") != nullptr, true);
    EXPECT_NE(AllText().find(U"after"), std::u32string::npos);
}

TEST_F(Forms, SizesPastAScreenAreSizedAsTheLimit) {
    // Widths and heights are a character's pixels times SIZE, COLS or ROWS: huge ones must
    // neither overflow nor make a control wider than any screen.
    const std::string limit = std::to_string(kMaxControlChars);
    // At 8 pixels a character, for example, a SIZE of 300000000 would come to 2400000000, past the
    // 2147483647 a 32-bit int holds. The count therefore has to be limited before it is
    // multiplied.
    const struct {
        std::string Huge, AtLimit;
    } cases[] = {
        {"<input size=2147483647>", "<input size=" + limit + ">"},
        {"<input size=300000000>", "<input size=" + limit + ">"},
        {"<input size=\"99999,1\">", "<input size=" + limit + ">"},
        {"<select size=2147483647><option>a</select>",
         "<select size=" + limit + "><option>a</select>"},
        {"<textarea rows=2147483647></textarea>", "<textarea rows=" + limit + "></textarea>"},
        {"<textarea cols=2147483647></textarea>", "<textarea cols=" + limit + "></textarea>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Huge);
        // Markup at the limit supplies the expected size, so no pixel numbers that depend on a
        // font are written here.
        Parse(c.AtLimit);
        ASSERT_EQ(Doc.FormControlList.size(), 1u);
        const std::pair<int, int> atLimit(Doc.FormControlList[0]->Width(),
                                          Doc.FormControlList[0]->Height());
        Doc.Clear();
        Parse(c.Huge);
        ASSERT_EQ(Doc.FormControlList.size(), 1u);
        EXPECT_EQ(std::make_pair(Doc.FormControlList[0]->Width(), Doc.FormControlList[0]->Height()),
                  atLimit);
        Doc.Clear();
    }
}

} // namespace
} // namespace lectorn
