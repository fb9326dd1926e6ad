// The kinds of form control: what each shows, how it resets and what it submits.
#pragma once

#include "document/form.h"
#include "platform/font.h"

namespace lectorn {

// A hidden field: no window, always sends its pair.
class THiddenFormControlObj : public TFormControlObj {
public:
    using TFormControlObj::TFormControlObj;
    TFormControlKind Kind() const override { return TFormControlKind::Hidden; }
    bool HasWindow() const override { return false; }
    bool GetSubmitPair(int index, std::u32string& s) override;
};

// An image input: drawn as an image of the text; a click on it submits the point.
class TImageFormControlObj : public TFormControlObj {
public:
    TImageFormControlObj(TSectionList& document, ThtmlForm& form,
                         const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::Image; }
    bool HasWindow() const override { return false; }
    bool GetSubmitPair(int index, std::u32string& s) override;
    // The viewer's click: submits ClickX and ClickY, once.
    void ImageClicked();
    void SetClickPoint(int x, int y) override {
        ClickX = x;
        ClickY = y;
    }

    int XPos = -1; // the point to send; -1 when none
    int YPos = 0;
    int ClickX = 0; // the point inside the image, stored by the hit test
    int ClickY = 0;
};

// A one-line edit, or a password edit that shows "*" for every character.
class TEditFormControlObj : public TFormControlObj {
public:
    TEditFormControlObj(TSectionList& document, ThtmlForm& form, const std::u32string& typeText,
                        const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override {
        return FPassword ? TFormControlKind::Password : TFormControlKind::Edit;
    }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    void SizeControl() override;

    int EditSize = 20; // width in characters

private:
    bool FPassword = false;
    TFont FFont;
};

// A push button: submit (0), reset (1) or a plain button (2).
class TButtonFormControlObj : public TFormControlObj {
public:
    TButtonFormControlObj(TSectionList& document, ThtmlForm& form,
                          const std::u32string& typeText, const TAttributeList& attributes,
                          int pos);
    TFormControlKind Kind() const override { return TFormControlKind::Button; }
    void SizeControl() override;
    void Clicked();

    int ButtonKind = 0;

private:
    TFont FFont;
};

class TCheckBoxFormControlObj : public TFormControlObj {
public:
    TCheckBoxFormControlObj(TSectionList& document, ThtmlForm& form,
                            const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::CheckBox; }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    bool Checked() const;

    bool IsChecked = false; // the initial state
};

class TRadioButtonFormControlObj : public TFormControlObj {
public:
    TRadioButtonFormControlObj(TSectionList& document, ThtmlForm& form, TCell* cell,
                               const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::Radio; }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    bool Checked() const;
    void SetChecked(bool checked);
    void Clicked();

    bool IsChecked = false;
    TCell* Cell = nullptr; // the cell that holds it
};

struct TOptionObj {
    std::u32string Text;
    std::u32string Value; // empty when the OPTION had no VALUE: the text is sent
    bool Selected = false;
};

// A list box (several rows, one or many selected); a combo box is built as one.
class TListBoxFormControlObj : public TFormControlObj {
public:
    TListBoxFormControlObj(TSectionList& document, ThtmlForm& form,
                           const TAttributeList& attributes, int pos, bool combo = false);
    TFormControlKind Kind() const override { return TFormControlKind::ListBox; }
    void AddOption(const std::u32string& text, const std::u32string& value, bool selected);
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    void SizeControl() override;

    int Rows = -1; // visible rows; -1: from the options
    int MaxChars = 3;
    bool Multiple = false;
    std::vector<TOptionObj> Options;

protected:
    // The pair of option index, for a chosen item.
    std::u32string PairOf(int index) const;
    // The last option marked SELECTED, else the first.
    int InitialItem() const;
    void Refill();

    TFont FFont;
};

// A drop-down list (no typing): sends its current item only.
class TComboFormControlObj : public TListBoxFormControlObj {
public:
    TComboFormControlObj(TSectionList& document, ThtmlForm& form,
                         const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::ComboBox; }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    void SizeControl() override;
};

// A multi-line memo: each line is a pair of its own.
class TTextAreaFormControlObj : public TFormControlObj {
public:
    TTextAreaFormControlObj(TSectionList& document, ThtmlForm& form,
                            const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::TextArea; }
    void AddLine(const std::u32string& line) { InitialLines.push_back(line); }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    void SizeControl() override;

    int Rows = 5;
    int Cols = 30;
    std::vector<std::u32string> InitialLines;

private:
    TFont FFont;
    std::vector<std::u32string> FSubmitLines;
};

} // namespace lectorn
