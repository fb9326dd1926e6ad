/*
 * Form tags from the tokenizer become form and control objects of the document. The document owns
 * the forms, and TFormState only points at the current one, which each control is given when it is
 * built. Visible controls go into the section, while hidden and image controls are handed to the
 * form. SELECT and TEXTAREA go on to consume the tokenizer's input up to their end tag or the end
 * of the document, so the caller resumes after their content.
 */
#include "builder/build_form.h"

#include "images/image_obj.h"
#include "util/string_helpers.h"

namespace lectorn {
namespace {

// The most characters kept of an option's text, and likewise of its value.
constexpr std::size_t kOptionLength = 80;

// A form made here has no tag attributes. It stays current for later controls, so that they join
// it instead of each getting a form of their own.
ThtmlForm& ActiveForm(TSectionList& document, TFormState& state) {
    if (!state.ActiveForm) {
        auto form = std::make_unique<ThtmlForm>(document, nullptr);
        state.ActiveForm = form.get();
        document.FormObjs.Add(std::move(form));
    }
    return *state.ActiveForm;
}

void ReadOptions(TTokenizer& t, TListBoxFormControlObj& control) {
    std::u32string text, value;
    bool selected = false, open = false;
    // Called at each OPTION, /OPTION and at the end, because an option's text is complete only
    // when the next tag arrives. Options whose text is blank are not added.
    auto addPending = [&] {
        text = TrimBlanks(text).substr(0, kOptionLength);
        if (text.empty())
            return false;
        if (open)
            control.AddOption(text, value, selected);
        text.clear();
        value.clear();
        selected = false;
        return true;
    };
    t.NextSymbol();
    while (t.CurrentSymbol != symEndSELECT && t.CurrentSymbol != symEof) {
        switch (t.CurrentSymbol) {
        case symText:
            // One option's text may come in several symbols. Each adds only what is left of the
            // limit: after 70 characters, 10 more. Text before the first OPTION or after a /OPTION
            // is ignored.
            if (open && text.size() < kOptionLength)
                text += t.TokenText.substr(0, kOptionLength - text.size());
            break;
        case symOPTION:
        case symEndOPTION:
            addPending();
            open = t.CurrentSymbol == symOPTION;
            if (open) {
                selected = t.TagAttributes.Find(symSELECTED) != nullptr;
                if (const TAttribute* v = t.TagAttributes.Find(symVALUE))
                    value = v->Text.substr(0, kOptionLength);
            }
            break;
        default:
            break;
        }
        t.NextSymbol();
    }
    // The last option often has no end tag of its own.
    if (open)
        addPending();
    // Must follow the loop, so that the control has its full list of options when it is reset.
    control.ResetToDefault();
}

// Straight into the control's text: a memo may hold a book, and a line of it all of it.
void ReadTextAreaText(TTokenizer& t, TTextAreaFormControlObj& control) {
    // Text areas have their own symbol reader, which reports line ends separately from text.
    t.NextTextAreaSymbol();
    while (t.CurrentSymbol != symEndTEXTAREA && t.CurrentSymbol != symEof) {
        if (t.CurrentSymbol == symEol)
            control.EndLine();
        else
            control.AppendText(t.TokenText);
        t.NextTextAreaSymbol();
    }
    // Works on characters, not symbols, so that nothing after the end tag is read in text area
    // mode. The end of input stops it when the ">" is missing.
    while (t.CurrentChar != U'>' && t.CurrentChar != kEndOfInput)
        t.NextChar();
    if (t.CurrentChar != kEndOfInput)
        t.NextChar();
}

} // namespace

void ReadFormTag(TTokenizer& t, TSectionList& document, TFormState& state) {
    if (t.CurrentSymbol == symFORM) {
        auto form = std::make_unique<ThtmlForm>(document, &t.TagAttributes);
        state.ActiveForm = form.get();
        document.FormObjs.Add(std::move(form));
    } else {
        // Only the pointer is dropped; the form stays in the document. A control that follows gets
        // a new default form.
        state.ActiveForm = nullptr;
    }
}

TFormControlObj* ReadFormControl(TTokenizer& t, TSectionList& document, TCell& cell,
                                 TSection& section, TFormState& state) {
    ThtmlForm& form = ActiveForm(document, state);
    const TAttributeList& attributes = t.TagAttributes;
    // Taken before anything is placed, so it is the section's index at which the control will
    // stand.
    const int pos = section.IndexCount;
    // The plain pointer is taken before ownership passes to the section, and remains usable
    // afterwards.
    auto place = [&](std::unique_ptr<TFormControlObj> control) {
        TFormControlObj* result = control.get();
        section.PlaceControl(std::move(control));
        return result;
    };
    switch (t.CurrentSymbol) {
    case symINPUT: {
        const TAttribute* type = attributes.Find(symTYPE);
        // A missing TYPE gives empty text, which matches none of the cases and ends, like an
        // unknown type, at the edit control.
        const std::u32string typeText =
            type ? LowerAscii(std::u32string_view(type->Text).substr(0, 20)) : std::u32string();
        if (typeText == U"hidden")
            return form.Own(
                std::make_unique<THiddenFormControlObj>(document, form, attributes, pos));
        // Two objects result: the control, owned by the form, and the image in the section, which
        // points back to it.
        if (typeText == U"image") {
            // Drawn as an image of the text that submits when clicked.
            TFormControlObj* control =
                form.Own(std::make_unique<TImageFormControlObj>(document, form, attributes, pos));
            auto image = std::make_unique<TImageObj>(attributes);
            image->SubmitControl = control;
            section.PlaceImage(std::move(image));
            return control;
        }
        if (typeText == U"submit" || typeText == U"reset" || typeText == U"button")
            return place(
                std::make_unique<TButtonFormControlObj>(document, form, typeText, attributes, pos));
        if (typeText == U"radio")
            return place(std::make_unique<TRadioButtonFormControlObj>(document, form, &cell,
                                                                      attributes, pos));
        if (typeText == U"checkbox")
            return place(
                std::make_unique<TCheckBoxFormControlObj>(document, form, attributes, pos));
        return place(
            std::make_unique<TEditFormControlObj>(document, form, typeText, attributes, pos));
    }
    case symSELECT: {
        const TAttribute* size = attributes.Find(symSIZE);
        std::unique_ptr<TListBoxFormControlObj> list;
        // SIZE=3 or MULTIPLE gives a list box; SIZE=1 or no SIZE, without MULTIPLE, gives a combo
        // box.
        if (attributes.Find(symMULTIPLE) || (size && size->IntValue > 1))
            list = std::make_unique<TListBoxFormControlObj>(document, form, attributes, pos);
        else
            list = std::make_unique<TComboFormControlObj>(document, form, attributes, pos);
        // The control has to be built before its options are read, because attributes refers to
        // the tokenizer's current tag and each OPTION replaces what it holds.
        TListBoxFormControlObj& control = *list;
        place(std::move(list));
        ReadOptions(t, control);
        return &control;
    }
    // Any symbol other than INPUT and SELECT is read as a TEXTAREA, so the caller must call this
    // at one of the three only.
    default: {
        auto area = std::make_unique<TTextAreaFormControlObj>(document, form, attributes, pos);
        TTextAreaFormControlObj& control = *area;
        place(std::move(area));
        ReadTextAreaText(t, control);
        return &control;
    }
    }
}

} // namespace lectorn
