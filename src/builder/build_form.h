// The builder's readers for forms: FORM and /FORM, INPUT, SELECT with its OPTIONs, TEXTAREA.
#pragma once

#include "document/form_controls.h"
#include "document/section.h"
#include "parser/tokenizer.h"

namespace lectorn {

// The form being read: new controls join it; controls outside any FORM share a default one
// until the next FORM or /FORM.
struct TFormState {
    ThtmlForm* ActiveForm = nullptr;
};

// FORM opens a form, /FORM closes it.
void ReadFormTag(TTokenizer& t, TSectionList& document, TFormState& state);
// The control of the INPUT, SELECT or TEXTAREA at the current symbol, placed at the end of
// section (a hidden field is not placed). A SELECT's options and a TEXTAREA's text are read
// with it: the SELECT's end tag stays current, a TEXTAREA is read past its end tag's ">".
TFormControlObj* ReadFormControl(TTokenizer& t, TSectionList& document, TCell& cell,
                                 TSection& section, TFormState& state);

} // namespace lectorn
