// A form control's window: an edit, memo, button, check box, radio button, list or combo box
// of the windowing toolkit, a child of the document's view. A form control owns one from the
// first time it is placed on the view and reaches the toolkit only through it; the platform
// makes them (TControlFactory).
#pragma once

#include "platform/font.h"
#include "platform/geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lectorn {

enum class TControlKind {
    Edit,
    Password,
    Memo,
    PushButton,
    CheckBox,
    RadioButton,
    ListBox,
    ComboBox
};

class TControlWindow {
public:
    virtual ~TControlWindow() = default;

    // Coordinates are the view's pixels.
    virtual void SetSize(int width, int height) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Moves the window there and shows it.
    virtual void Place(int left, int top) = 0;
    virtual TPoint Position() const = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;
    virtual void SetFont(const TFont& font) = 0;

    // The text of an edit or memo, the caption of a button or box, the current item of a
    // combo box.
    virtual std::u32string Text() const = 0;
    virtual void SetText(const std::u32string& text) = 0;
    // The same in UTF-8, which a memo's long text takes without a copy of four bytes a
    // character.
    virtual std::string TextUtf8() const = 0;
    virtual void SetTextUtf8(std::string_view text) = 0;
    // Check boxes and radio buttons.
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    // List and combo boxes: their items, and which are selected (a list box may allow
    // several).
    virtual void AddItem(const std::u32string& text) = 0;
    virtual int ItemCount() const = 0;
    virtual bool ItemSelected(int index) const = 0;
    virtual void SetItemSelected(int index, bool selected) = 0;
    virtual void SetMultiSelect(bool multi) = 0;
    // Forms fill, size and reset their controls through these.
    virtual void ClearItems() {}
    // The current item of a list or combo box; -1 for none.
    virtual int CurrentItem() const { return -1; }
    virtual void SetCurrentItem(int) {}
    virtual void SetMaxLength(int) {}
    // A memo wraps words (a vertical scroll bar only) or scrolls both ways.
    virtual void SetWordWrap(bool) {}
    // Caret at the start, nothing selected, scrolled to the top.
    virtual void ResetCaret() {}
    // Moves this window in the order Tab walks, right after previous or right before next:
    // windows are made as they come into view, in any order, yet Tab follows the text.
    virtual void TabAfter(const TControlWindow& previous) { (void)previous; }
    virtual void TabBefore(const TControlWindow& next) { (void)next; }

    std::function<void()> OnClick;    // a button pressed, a box toggled
    std::function<void()> OnFocus;    // the window got the keyboard focus
    std::function<void()> OnReturn;   // Enter in a one-line edit
    std::function<void()> OnFocusOut; // the window lost the keyboard focus
};

// What a window of a kind measures, known before any such window is made, so that a control
// takes the same room in the layout with and without its window.
struct TControlMetrics {
    int Frame = 2;         // pixels of frame on each side of the client area
    int NaturalHeight = 0; // the height the toolkit gives it (a combo box's own)
};

class TControlFactory {
public:
    virtual ~TControlFactory() = default;
    // A new hidden window of that kind, last in the order Tab walks.
    virtual std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) = 0;
    // Windows of that kind showing that font.
    virtual TControlMetrics Metrics(TControlKind kind, const TFont& font) = 0;
};

} // namespace lectorn
