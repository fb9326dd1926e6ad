#include "document/form_controls.h"

#include "document/section_list.h"
#include "platform/encoding.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {
namespace {

bool Has(const TAttributeList& attributes, Symbol symbol) {
    return attributes.Find(symbol) != nullptr;
}

// The face edits, memos and lists use: the document's fixed-pitch face at 10 points.
TFont FieldFont(const TSectionList& document) {
    TFont font;
    font.SetName(document.PreFontName);
    font.SetSize(10);
    return font;
}

int TextHeight(const TFont& font) {
    return font.Metrics().tmHeight;
}

int WidthOfA(const TFont& font) {
    return font.TextWidth(U"A");
}

// EditSize from SIZE: a number, or the number before a comma or space ("30,1"); 20 otherwise.
int EditSizeOf(const TAttribute* size) {
    if (!size)
        return 20;
    if (size->IntValue > 0)
        return std::min(size->IntValue, kMaxControlChars);
    const std::u32string& text = size->Text;
    const std::size_t cut = text.find_first_of(U", ");
    if (cut == std::u32string::npos || cut == 0)
        return 20;
    int n = 0;
    for (std::size_t i = 0; i < cut; ++i) {
        const char32_t c = text[i];
        if (c < U'0' || c > U'9' || n > 10000)
            return 20;
        n = n * 10 + int(c - U'0');
    }
    // A width of no characters would leave an edit nobody can type into.
    return n > 0 ? std::min(n, kMaxControlChars) : 20;
}

// The line of a memo's text that starts at `at`; `at` moves past its line end.
std::string_view TakeLine(std::string_view text, std::size_t& at) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

} // namespace

bool THiddenFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (index != 0)
        return false;
    s = Name + U"=" + Value;
    return true;
}

TImageFormControlObj::TImageFormControlObj(TSectionList& document, ThtmlForm& form,
                                           const TAttributeList& attributes, int pos)
    : TFormControlObj(document, form, attributes, pos) {}

void TImageFormControlObj::ImageClicked(int x, int y) {
    XPos = x;
    YPos = y;
    if (Form)
        Form->Submit();
}

// A click at 12, 7 on an input named "map" sends "map.x=12" and then "map.y=7"; without a name the
// lines are "x=12" and "y=7". Index 1 clears XPos, so a later submission from another control
// sends no stale point.
bool TImageFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (XPos < 0 || index > 1)
        return false;
    s = Name.empty() ? std::u32string() : Name + U".";
    if (index == 0) {
        s += U"x=" + FromUtf8(std::to_string(XPos));
    } else {
        s += U"y=" + FromUtf8(std::to_string(YPos));
        XPos = -1; // the point is sent once
    }
    return true;
}

TEditFormControlObj::TEditFormControlObj(TSectionList& document, ThtmlForm& form,
                                         const std::u32string& typeText,
                                         const TAttributeList& attributes, int pos)
    : TFormControlObj(document, form, attributes, pos), FPassword(typeText == U"password"),
      FFont(FieldFont(document)) {
    EditSize = EditSizeOf(attributes.Find(symSIZE));
    if (const TAttribute* max = attributes.Find(symMAXLENGTH); max && max->IntValue > 0)
        FMaxLength = max->IntValue;
    SetSize(120, 20);
}

void TEditFormControlObj::SetUpWindow(TControlWindow& window) {
    window.SetFont(FFont);
    window.SetText(Value);
    if (FMaxLength > 0)
        window.SetMaxLength(FMaxLength);
    window.OnReturn = [this] {
        if (Form)
            Form->EditReturn();
    };
}

std::u32string TEditFormControlObj::InitialText() const {
    return FMaxLength > 0 ? Value.substr(0, std::size_t(FMaxLength)) : Value;
}

void TEditFormControlObj::ResetToDefault() {
    if (TheWindow)
        TheWindow->SetText(Value);
}

bool TEditFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (index != 0)
        return false;
    s = Name + U"=" + (TheWindow ? TheWindow->Text() : InitialText());
    return true;
}

void TEditFormControlObj::SizeControl() {
    SetSize(WidthOfA(FFont) * EditSize + 5, FHeight);
}

TButtonFormControlObj::TButtonFormControlObj(TSectionList& document, ThtmlForm& form,
                                             const std::u32string& typeText,
                                             const TAttributeList& attributes, int pos)
    : TFormControlObj(document, form, attributes, pos) {
    const char32_t* caption = U"Button";
    ButtonKind = 2;
    if (typeText == U"submit") {
        ButtonKind = 0;
        caption = U"Submit";
    } else if (typeText == U"reset") {
        ButtonKind = 1;
        caption = U"Reset";
    }
    if (Value.empty())
        Value = caption;
    if (const TAttribute* onClick = attributes.Find(symONCLICK))
        OnClickText = onClick->Text;
}

void TButtonFormControlObj::SetUpWindow(TControlWindow& window) {
    window.SetFont(FFont);
    window.SetText(Value);
    window.OnClick = [this] { Clicked(); };
}

void TButtonFormControlObj::SizeControl() {
    SetSize(FFont.TextWidth(Value) + 20, TextHeight(FFont) + 8);
}

void TButtonFormControlObj::Clicked() {
    ReportClick();
    if (!Form)
        return;
    if (ButtonKind == 1) {
        Form->ResetControls();
    } else if (ButtonKind == 0) {
        // The button's own pair travels as the extra pair, which ties it to this click; a nameless
        // button submits the form without one.
        if (Name.empty()) {
            Form->Submit();
        } else {
            const std::u32string pair = Name + U"=" + Value;
            Form->Submit(&pair);
        }
    }
}

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList& document, ThtmlForm& form,
                                                 const TAttributeList& attributes, int pos)
    : TFormControlObj(document, form, attributes, pos) {
    if (const TAttribute* onClick = attributes.Find(symONCLICK))
        OnClickText = onClick->Text;
    if (Value.empty())
        Value = U"On";
    FOnBaseline = true;
    IsChecked = Has(attributes, symCHECKED);
    SetSize(13, 13);
}

void TCheckBoxFormControlObj::SetUpWindow(TControlWindow& window) {
    window.SetChecked(IsChecked);
    window.OnClick = [this] { ReportClick(); };
}

bool TCheckBoxFormControlObj::Checked() const {
    return TheWindow ? TheWindow->Checked() : IsChecked;
}

void TCheckBoxFormControlObj::ResetToDefault() {
    if (TheWindow)
        TheWindow->SetChecked(IsChecked);
}

bool TCheckBoxFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (index != 0)
        return false;
    // An unchecked box still has its line at index 0: the call returns true and s stays as it
    // came.
    if (Checked())
        s = Name + U"=" + Value;
    return true;
}

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TSectionList& document, ThtmlForm& form,
                                                       TCell* cell,
                                                       const TAttributeList& attributes, int pos)
    : TFormControlObj(document, form, attributes, pos), Cell(cell) {
    FOnBaseline = true;
    IsChecked = FChecked = Has(attributes, symCHECKED);
    if (const TAttribute* onClick = attributes.Find(symONCLICK))
        OnClickText = onClick->Text;
    SetSize(13, 14);
}

void TRadioButtonFormControlObj::SetUpWindow(TControlWindow& window) {
    window.SetChecked(FChecked);
    window.OnClick = [this] { Clicked(); };
}

bool TRadioButtonFormControlObj::Checked() const {
    return TheWindow ? TheWindow->Checked() : FChecked;
}

void TRadioButtonFormControlObj::SetChecked(bool checked) {
    FChecked = checked;
    if (TheWindow)
        TheWindow->SetChecked(checked);
}

void TRadioButtonFormControlObj::Clicked() {
    // A click chooses the button; only another button of its group unchecks it.
    SetChecked(true);
    // The others are cleared before the report, so the click handler finds the group already
    // settled.
    if (Form)
        Form->UncheckOthers(*this);
    ReportClick();
}

void TRadioButtonFormControlObj::ResetToDefault() {
    SetChecked(IsChecked);
}

bool TRadioButtonFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (index != 0)
        return false;
    if (Checked())
        s = Name + U"=" + Value;
    return true;
}

// A radio button without a name belongs to no group, so its click clears no other. "Size" and
// "size" are one group. The cast rests on Kind: a control that answers Radio must be a
// TRadioButtonFormControlObj.
void ThtmlForm::UncheckOthers(const TFormControlObj& radio) {
    if (radio.Name.empty())
        return;
    for (TFormControlObj* control : Controls)
        if (control != &radio && control->Kind() == TFormControlKind::Radio &&
            EqualsIgnoringAsciiCase(control->Name, radio.Name))
            static_cast<TRadioButtonFormControlObj*>(control)->SetChecked(false);
}

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList& document, ThtmlForm& form,
                                               const TAttributeList& attributes, int pos,
                                               bool combo)
    : TFormControlObj(document, form, attributes, pos), FFont(FieldFont(document)) {
    Multiple = !combo && Has(attributes, symMULTIPLE);
    if (const TAttribute* size = attributes.Find(symSIZE))
        Rows = std::min(size->IntValue, kMaxControlChars);
}

void TListBoxFormControlObj::SetUpWindow(TControlWindow& window) {
    window.SetFont(FFont);
    window.SetMultiSelect(Multiple);
    ResetToDefault();
}

void TListBoxFormControlObj::AddOption(const std::u32string& text, const std::u32string& value,
                                       bool selected) {
    // This only records the option; the window gets it at the next ResetToDefault. MaxChars
    // follows the longest text and sets the width in SizeControl.
    Options.push_back({text, value, selected});
    MaxChars = std::max(MaxChars, int(text.size()));
}

// With options A, B and C, of which B and C are marked, this gives 2. An empty list gives -1, for
// no item.
int TListBoxFormControlObj::InitialItem() const {
    int current = Options.empty() ? -1 : 0;
    for (std::size_t i = 0; i < Options.size(); ++i)
        if (Options[i].Selected)
            current = int(i);
    return current;
}

// Needs a window, which both callers check. Clearing first keeps a second reset from doubling the
// items, and adding in order makes item i stand for Options[i], which GetSubmitPair relies on.
void TListBoxFormControlObj::Refill() {
    TheWindow->ClearItems();
    for (const TOptionObj& option : Options)
        TheWindow->AddItem(option.Text);
}

void TListBoxFormControlObj::ResetToDefault() {
    if (!TheWindow)
        return;
    Refill();
    if (Multiple) {
        for (std::size_t i = 0; i < Options.size(); ++i)
            TheWindow->SetItemSelected(int(i), Options[i].Selected);
        if (!Options.empty())
            TheWindow->SetCurrentItem(0);
    } else {
        TheWindow->SetCurrentItem(InitialItem());
    }
    TheWindow->ResetCaret();
}

// index must lie within Options. An option "Red" in a list named "c" sends "c=Red", or "c=r" when
// its VALUE is "r".
std::u32string TListBoxFormControlObj::PairOf(int index) const {
    const TOptionObj& option = Options[std::size_t(index)];
    return Name + U"=" + (option.Value.empty() ? option.Text : option.Value);
}

bool TListBoxFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (index < 0 || index >= int(Options.size()))
        return false;
    // Each option takes one index, chosen or not. With the first and third of three chosen, the
    // calls give a pair, true with s untouched, a pair, and then false; a false for the second
    // would end the lines early.
    bool chosen;
    // Without a window the SELECTED marks decide. With one, options not yet filled into it count
    // as absent.
    if (!TheWindow)
        chosen = Multiple ? Options[std::size_t(index)].Selected : index == InitialItem();
    else if (index >= TheWindow->ItemCount())
        return false;
    else
        chosen = Multiple ? TheWindow->ItemSelected(index) : TheWindow->CurrentItem() == index;
    if (chosen)
        s = PairOf(index);
    return true;
}

void TListBoxFormControlObj::SizeControl() {
    if (Rows == -1)
        Rows = std::clamp(int(Options.size()), 1, 8);
    const int frame = 2 * WindowMetrics(FFont).Frame;
    SetSize(WidthOfA(FFont) * MaxChars + 15 + frame, TextHeight(FFont) * std::max(Rows, 1) + frame);
}

TComboFormControlObj::TComboFormControlObj(TSectionList& document, ThtmlForm& form,
                                           const TAttributeList& attributes, int pos)
    : TListBoxFormControlObj(document, form, attributes, pos, true) {}

void TComboFormControlObj::ResetToDefault() {
    if (!TheWindow)
        return;
    Refill();
    TheWindow->SetCurrentItem(InitialItem());
}

bool TComboFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    if (index < 0 || index >= int(Options.size()))
        return false;
    // Indexes other than the current item return true with s untouched, so the lines run on until
    // the chosen one is reached.
    const int current = TheWindow ? TheWindow->CurrentItem() : InitialItem();
    if (index == current)
        s = PairOf(index);
    return true;
}

void TComboFormControlObj::SizeControl() {
    SetSize(WidthOfA(FFont) * MaxChars + 30, WindowMetrics(FFont).NaturalHeight);
}

TTextAreaFormControlObj::TTextAreaFormControlObj(TSectionList& document, ThtmlForm& form,
                                                 const TAttributeList& attributes, int pos)
    : TFormControlObj(document, form, attributes, pos), FFont(FieldFont(document)) {
    // A memo of no rows or columns could not be seen or typed into.
    if (const TAttribute* cols = attributes.Find(symCOLS); cols && cols->IntValue > 0)
        Cols = std::min(cols->IntValue, kMaxControlChars);
    if (const TAttribute* rows = attributes.Find(symROWS); rows && rows->IntValue > 0)
        Rows = std::min(rows->IntValue, kMaxControlChars);
    const TAttribute* wrap = attributes.Find(symWRAP);
    const std::u32string w = wrap ? LowerAscii(wrap->Text) : std::u32string();
    FWordWrap = w == U"soft" || w == U"hard";
}

void TTextAreaFormControlObj::AppendText(std::u32string_view text) {
    for (const char32_t c : text)
        AppendUtf8(FText, c);
}

std::vector<std::u32string> TTextAreaFormControlObj::InitialLines() const {
    std::vector<std::u32string> lines;
    for (std::size_t at = 0; at < FText.size();)
        lines.push_back(FromUtf8(TakeLine(FText, at)));
    return lines;
}

void TTextAreaFormControlObj::SetUpWindow(TControlWindow& window) {
    window.SetFont(FFont);
    window.SetWordWrap(FWordWrap);
    ResetToDefault();
}

void TTextAreaFormControlObj::ResetToDefault() {
    if (!TheWindow)
        return;
    TheWindow->SetTextUtf8(FText);
    TheWindow->ResetCaret();
}

bool TTextAreaFormControlObj::GetSubmitPair(int index, std::u32string& s) {
    // The window's text is read once per submission, at its first line; a final line end
    // starts no line.
    if (index == 0) {
        FSubmitText = TheWindow ? TheWindow->TextUtf8() : std::string();
        FSubmitAt = 0;
    }
    const std::string& text = TheWindow ? FSubmitText : FText;
    if (index < 0 || FSubmitAt >= text.size()) {
        FSubmitText = std::string();
        return false;
    }
    s = Name + U"=" + FromUtf8(TakeLine(text, FSubmitAt));
    return true;
}

void TTextAreaFormControlObj::SizeControl() {
    const int frame = 2 * WindowMetrics(FFont).Frame;
    SetSize(WidthOfA(FFont) * Cols + 5 + frame, TextHeight(FFont) * Rows + 5 + frame);
}

} // namespace lectorn
