// The kinds of form control: what each shows, how it resets and what it submits.
#pragma once

#include "document/form.h"
#include "platform/font.h"

#include <string>
#include <string_view>
#include <vector>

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
    TImageFormControlObj(TSectionList& document, ThtmlForm& form, const TAttributeList& attributes,
                         int pos);
    TFormControlKind Kind() const override { return TFormControlKind::Image; }
    bool HasWindow() const override { return false; }
    bool GetSubmitPair(int index, std::u32string& s) override;
    // The viewer's click at (x, y) of the image: submits the point, once.
    void ImageClicked(int x, int y) override;

    int XPos = -1; // the point to send; -1 when none
    int YPos = 0;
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
    void SetUpWindow(TControlWindow& window) override;
    // VALUE as the edit shows it: cut at MAXLENGTH.
    std::u32string InitialText() const;

    bool FPassword = false;
    int FMaxLength = 0; // 0: any length
    TFont FFont;
};

// A push button: submit (0), reset (1) or a plain button (2).
class TButtonFormControlObj : public TFormControlObj {
public:
    TButtonFormControlObj(TSectionList& document, ThtmlForm& form, const std::u32string& typeText,
                          const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::Button; }
    void SizeControl() override;
    void Clicked();

    int ButtonKind = 0;

private:
    void SetUpWindow(TControlWindow& window) override;

    TFont FFont;
};

class TCheckBoxFormControlObj : public TFormControlObj {
public:
    TCheckBoxFormControlObj(TSectionList& document, ThtmlForm& form,
                            const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::CheckBox; }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    bool Checked() const override;

    bool IsChecked = false; // the initial state

private:
    void SetUpWindow(TControlWindow& window) override;
};

class TRadioButtonFormControlObj : public TFormControlObj {
public:
    TRadioButtonFormControlObj(TSectionList& document, ThtmlForm& form, TCell* cell,
                               const TAttributeList& attributes, int pos);
    TFormControlKind Kind() const override { return TFormControlKind::Radio; }
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    bool Checked() const override;
    void SetChecked(bool checked);
    void Clicked();

    bool IsChecked = false; // the initial state
    TCell* Cell = nullptr;  // the cell that holds it

private:
    void SetUpWindow(TControlWindow& window) override;

    bool FChecked = false; // the state until the window is made (its group may uncheck it)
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
    void SetUpWindow(TControlWindow& window) override;

    TFont FFont;
};

// A drop-down list (no typing): sends its current item only.
class TComboFormControlObj : public TListBoxFormControlObj {
public:
    TComboFormControlObj(TSectionList& document, ThtmlForm& form, const TAttributeList& attributes,
                         int pos);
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
    // The page's text of the memo, as the builder reads it: pieces of a line, and line ends.
    void AppendText(std::u32string_view text);
    void EndLine() { FText += '\n'; }
    // The page's text as the memo first shows it and shows again on reset, in UTF-8.
    const std::string& InitialText() const { return FText; }
    // The lines InitialText submits.
    std::vector<std::u32string> InitialLines() const;
    void ResetToDefault() override;
    bool GetSubmitPair(int index, std::u32string& s) override;
    void SizeControl() override;

    int Rows = 5;
    int Cols = 30;

private:
    void SetUpWindow(TControlWindow& window) override;

    TFont FFont;
    bool FWordWrap = false;
    // Kept in UTF-8, a byte a character for most pages: a memo may hold a book.
    std::string FText;
    // The text a submission reads, line by line: the window's, copied at the first line, or
    // (empty) the page's.
    std::string FSubmitText;
    std::size_t FSubmitAt = 0;
};

} // namespace lectorn
