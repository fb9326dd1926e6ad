// HTML forms: a ThtmlForm groups the controls of one FORM element, gathers their 'name=value'
// lines on submit and resets them. Each control is shown as a real window of the view (an edit,
// memo, button, check box, radio button, list or combo box), is a hidden field without one, or
// an image of the text (an image input). A control keeps its state itself until it is first
// placed on the view, when its window is made: controls never shown cost no window. The
// document owns the forms; a form owns its hidden controls, a section those in its text.
#pragma once

#include "document/section_list.h"
#include "host/inline_objects.h"
#include "html/attributes.h"
#include "platform/control_window.h"
#include "util/free_list.h"

#include <memory>
#include <string>
#include <vector>

namespace lectorn {

class TCell;
class TSectionList;
class ThtmlForm;

enum class TFormControlKind {
    Hidden,
    Image,
    Edit,
    Password,
    TextArea,
    Button,
    CheckBox,
    Radio,
    ListBox,
    ComboBox
};

class TFormControlObj : public TInlineControl {
public:
    // Joins form and the document's FormControlList, with the VALUE and NAME of attributes.
    // Sections own the controls placed in their text, forms the others.
    TFormControlObj(TSectionList& document, ThtmlForm& form, const TAttributeList& attributes,
                    int pos);
    ~TFormControlObj() override;
    TFormControlObj(const TFormControlObj&) = delete;
    TFormControlObj& operator=(const TFormControlObj&) = delete;

    // What the reader's object-click handler asks of a control.
    virtual TFormControlKind Kind() const = 0;
    // Whether a check box or radio button is checked; false for other kinds.
    virtual bool Checked() const { return false; }
    // Null until the control is first placed on the view.
    TControlWindow* WindowControl() const { return TheWindow.get(); }
    virtual void ResetToDefault() {}
    // The index-th submission line, asked in order from 0; false when there is none at that
    // index. An empty line that is there (an unselected list item) is true with s empty.
    virtual bool GetSubmitPair(int index, std::u32string& s);
    // Sizes the control for its fonts (before every layout).
    virtual void SizeControl() {}

    bool HasWindow() const override { return true; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool OnBaseline() const override { return FOnBaseline; }
    bool HasFocus() const override { return TheWindow && TheWindow->HasFocus(); }
    // Makes the window the first time (with a view), then shows it there.
    void Place(int left, int top) override;
    void Hide() override;

    TSectionList& Document;
    // Null once the form is gone; a control dropped with its block leaves its form and the
    // document's lists.
    ThtmlForm* Form;
    std::u32string Value;
    std::u32string TagValue; // VALUE as the tag gives it (Value may take a default)
    std::u32string Name;
    std::u32string OnClickText;
    // Made when the control is first placed, and kept; null before and without a view. The
    // control answers from its own state while it has none, and from the window once made.
    std::unique_ptr<TControlWindow> TheWindow;
    // Where the control stands in the document's FormControlList.
    std::size_t ListIndex = 0;

protected:
    // A window just made: shows the control's state in it (text, check, items, font) and
    // connects its events.
    virtual void SetUpWindow(TControlWindow& window) { (void)window; }
    // What a window of this control's kind measures in font (a frame, a combo box's height),
    // known without a window so that the layout is the same before and after it is made.
    TControlMetrics WindowMetrics(const TFont& font) const;
    // Reports a click to the document's object-click handler.
    void ReportClick();
    void SetSize(int width, int height);

    int FWidth = 0;
    int FHeight = 0;
    bool FOnBaseline = false;

private:
    void MakeWindow();
    // Puts the new window in the Tab order beside the nearest control in text order that has
    // one.
    void JoinTabOrder();
};

class ThtmlForm : public TDocumentForm {
public:
    // METHOD (cut to 4 characters, "Get" without it), ACTION, TARGET and ENCTYPE; no
    // attributes make the default form of controls outside any FORM.
    ThtmlForm(TSectionList& document, const TAttributeList* attributes);
    ~ThtmlForm() override;
    ThtmlForm(const ThtmlForm&) = delete;
    ThtmlForm& operator=(const ThtmlForm&) = delete;
    // A control that goes before its form.
    void RemoveControl(const TFormControlObj& control);

    // Appends a control (each control joins its form as it is made).
    void AddControl(TFormControlObj& control);
    // Keeps a control that no section's text holds (a hidden field, an image input).
    TFormControlObj* Own(std::unique_ptr<TFormControlObj> control);
    // Controls other than hidden fields.
    int VisibleCount() const;
    void ResetControls();
    // Gathers the lines of every control in order, the extra pair last, and hands them to the
    // document's submit handler.
    void Submit(const std::u32string* extraPair = nullptr);
    // Unchecks the other radio buttons of the form with the same NAME, compared without case.
    void UncheckOthers(const TFormControlObj& radio);
    // Enter in a one-line edit submits when it is the form's only visible control.
    void EditReturn();
    void SizeControls(TCanvas& canvas) override;
    void ClearPlacedFlags() override;

    TSectionList& Document;
    std::u32string Method = U"Get";
    std::u32string Action;
    std::u32string Target;
    std::u32string EncType;
    std::vector<TFormControlObj*> Controls; // in document order

private:
    TFreeList<TFormControlObj> FOwned; // controls no section owns (hidden fields, images)
};

} // namespace lectorn
