#include "document/form.h"

#include "document/section_list.h"
#include "platform/encoding.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <optional>

namespace lectorn {

TFormControlObj::TFormControlObj(TSectionList& document, ThtmlForm& form,
                                 const TAttributeList& attributes, int pos)
    : Document(document), Form(&form) {
    Pos = pos;
    if (const TAttribute* value = attributes.Find(symVALUE))
        Value = TagValue = value->Text;
    if (const TAttribute* name = attributes.Find(symNAME))
        Name = name->Text;
    ListIndex = Document.FormControlList.size();
    Document.FormControlList.push_back(this);
    form.AddControl(*this);
}

// Searches from the back and does nothing if the item is absent. The base of a reverse iterator
// lies one past its element, so the iterator is advanced once before conversion to erase the match
// itself.
template <class T> static void EraseFrom(std::vector<T*>& list, const void* item) {
    const auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend())
        list.erase(std::next(it).base());
}

namespace {

// The kind of window a control shows; none for hidden fields and image inputs.
std::optional<TControlKind> WindowKindOf(TFormControlKind kind) {
    switch (kind) {
    case TFormControlKind::Hidden:
    case TFormControlKind::Image:
        return std::nullopt;
    case TFormControlKind::Edit:
        return TControlKind::Edit;
    case TFormControlKind::Password:
        return TControlKind::Password;
    case TFormControlKind::TextArea:
        return TControlKind::Memo;
    case TFormControlKind::Button:
        return TControlKind::PushButton;
    case TFormControlKind::CheckBox:
        return TControlKind::CheckBox;
    case TFormControlKind::Radio:
        return TControlKind::RadioButton;
    case TFormControlKind::ListBox:
        return TControlKind::ListBox;
    case TFormControlKind::ComboBox:
        return TControlKind::ComboBox;
    }
    return std::nullopt;
}

} // namespace

TFormControlObj::~TFormControlObj() {
    if (Form)
        Form->RemoveControl(*this);
    // The document's Clear empties the list before its controls go.
    std::vector<TInlineControl*>& list = Document.FormControlList;
    if (ListIndex < list.size() && list[ListIndex] == this) {
        list.erase(list.begin() + std::ptrdiff_t(ListIndex));
        for (std::size_t i = ListIndex; i < list.size(); ++i)
            static_cast<TFormControlObj*>(list[i])->ListIndex = i;
    }
    EraseFrom(Document.ShownControls, this);
}

// No pair by default, so Submit moves on to the next control at once.
bool TFormControlObj::GetSubmitPair(int, std::u32string&) {
    return false;
}

void TFormControlObj::Place(int left, int top) {
    if (!TheWindow)
        MakeWindow();
    if (TheWindow)
        TheWindow->Place(left, top);
}

void TFormControlObj::Hide() {
    if (TheWindow)
        TheWindow->Hide();
}

void TFormControlObj::MakeWindow() {
    const std::optional<TControlKind> kind = WindowKindOf(Kind());
    if (!kind)
        return;
    TheWindow = Document.Host().CreateControl(*kind);
    if (!TheWindow)
        return;
    TheWindow->SetSize(FWidth, FHeight);
    SetUpWindow(*TheWindow);
    TheWindow->OnFocus = [this] {
        Document.Host().ControlFocused(*this);
        Document.HideUnplacedControls();
    };
    TheWindow->OnFocusOut = [this] { Document.HideUnplacedControls(); };
    JoinTabOrder();
}

void TFormControlObj::JoinTabOrder() {
    const std::vector<TInlineControl*>& list = Document.FormControlList;
    if (ListIndex >= list.size() || list[ListIndex] != this)
        return;
    auto windowAt = [&](std::size_t i) {
        return static_cast<const TFormControlObj*>(list[i])->WindowControl();
    };
    // Outwards on both sides at once: controls come into view next to those already shown, so
    // the walk is short but for the first window of a document.
    for (std::size_t d = 1; d <= ListIndex || ListIndex + d < list.size(); ++d) {
        if (d <= ListIndex)
            if (const TControlWindow* before = windowAt(ListIndex - d)) {
                TheWindow->TabAfter(*before);
                return;
            }
        if (ListIndex + d < list.size())
            if (const TControlWindow* after = windowAt(ListIndex + d)) {
                TheWindow->TabBefore(*after);
                return;
            }
    }
}

TControlMetrics TFormControlObj::WindowMetrics(const TFont& font) const {
    const std::optional<TControlKind> kind = WindowKindOf(Kind());
    if (const auto metrics = kind ? Document.Host().ControlMetrics(*kind, font) : std::nullopt)
        return *metrics;
    // Without a view: a frame of two pixels, a combo box a line with room for its frame.
    return {2, font.TextHeight() + 8};
}

void TFormControlObj::ReportClick() {
    Document.Host().ControlClicked({WindowKindOf(Kind()).value_or(TControlKind::PushButton),
                                    Checked(), ToUtf8(TagValue), ToUtf8(OnClickText)});
}

// The size is kept even without a window.
void TFormControlObj::SetSize(int width, int height) {
    FWidth = width;
    FHeight = height;
    if (TheWindow)
        TheWindow->SetSize(width, height);
}

ThtmlForm::ThtmlForm(TSectionList& document, const TAttributeList* attributes)
    : Document(document) {
    if (!attributes)
        return;
    for (const auto& a : *attributes) {
        switch (a->Sym) {
        case symMETHOD:
            // Only the first four characters are kept, enough for "post" or "get".
            Method = a->Text.substr(0, 4);
            break;
        case symACTION:
            Action = a->Text;
            break;
        case symTARGET:
            Target = a->Text;
            break;
        case symENCTYPE:
            EncType = a->Text;
            break;
        default:
            break;
        }
    }
}

// The owned controls are destroyed after this body has run. With Form cleared, their destructors
// no longer reach back into the form.
ThtmlForm::~ThtmlForm() {
    for (TFormControlObj* control : Controls)
        control->Form = nullptr;
    Controls.clear();
}

void ThtmlForm::RemoveControl(const TFormControlObj& control) {
    EraseFrom(Controls, &control);
}

void ThtmlForm::AddControl(TFormControlObj& control) {
    Controls.push_back(&control);
}

int ThtmlForm::VisibleCount() const {
    int n = 0;
    for (const TFormControlObj* control : Controls)
        n += control->Kind() != TFormControlKind::Hidden;
    return n;
}

TFormControlObj* ThtmlForm::Own(std::unique_ptr<TFormControlObj> control) {
    return FOwned.Add(std::move(control));
}

void ThtmlForm::ResetControls() {
    for (TFormControlObj* control : Controls)
        control->ResetToDefault();
}

void ThtmlForm::Submit(const std::u32string* extraPair) {
    TFormSubmission submission{
        ToUtf8(Action), ToUtf8(Target), ToUtf8(EncType), ToUtf8(Method), {}, {}};
    std::vector<std::string>& results = submission.Results;
    std::vector<bool>& secret = submission.Secret;
    for (TFormControlObj* control : Controls) {
        const bool password = control->Kind() == TFormControlKind::Password;
        std::u32string s;
        for (int index = 0; control->GetSubmitPair(index, s); ++index) {
            if (!s.empty()) {
                results.push_back(ToUtf8(s));
                secret.push_back(password);
            }
            s.clear();
        }
    }
    if (extraPair) {
        results.push_back(ToUtf8(*extraPair));
        secret.push_back(false);
    }
    Document.Host().SubmitForm(std::move(submission));
}

// Return submits only when a single control is not hidden; hidden ones do not count, so one field
// with three hidden controls still submits.
void ThtmlForm::EditReturn() {
    if (VisibleCount() == 1)
        Submit();
}

void ThtmlForm::SizeControls(TCanvas&) {
    for (TFormControlObj* control : Controls)
        control->SizeControl();
}

void ThtmlForm::ClearPlacedFlags() {
    // Only controls on show can be placed: the document clears those (ShownControls), so a
    // scroll does not walk every control of a long form.
}

} // namespace lectorn
