// What a document and the objects in its text ask of the view that shows them: a picture,
// the full name of a source, a repaint of part of the document, a control window and its
// measures, a place in the lists the document keeps (animations, images waiting for their
// picture, image maps), and a word of what happened (a control's focus and click, a form's
// submission, a block that could not be laid out, the page's colour). The viewer implements
// it; a document no view shows has a host of its own (TStandaloneHost, document/section_list.h).
#pragma once

#include "platform/colors.h"
#include "platform/control_window.h"
#include "platform/geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lectorn {

class TAnimatedPicture;
class TImageMap;
class TInlineControl;
// A decoded picture, still or animated; the picture module defines it. Shared: the cache and
// every image showing it hold it.
class TPicture;

struct TFetchedPicture {
    std::shared_ptr<TPicture> Picture; // null: no picture (missing, unreadable, not yet there)
    // The transparency that applies: 0 opaque, 1 by the corner colour, 2 by the GIF's own.
    int TranspKind = 0;
    bool FromCache = false;
    // The application will deliver the picture later: show the pending placeholder and wait
    // (TDocumentHost::DeferImage).
    bool Delay = false;
};

// A click on a button, check box or radio button of a form, as the reader's handler of
// ONCLICK texts is told of it.
struct TControlClick {
    TControlKind Kind = TControlKind::PushButton;
    bool Checked = false; // a check box's or radio button's state after the click
    std::string Value;    // its VALUE as the page gives it (UTF-8)
    std::string OnClick;  // its ONCLICK text (UTF-8)
};

// A form's submission: its ACTION, TARGET, ENCTYPE and METHOD and its 'name=value' lines (all
// UTF-8); Secret marks the lines of password fields, which nobody should show in the clear.
struct TFormSubmission {
    std::string Action, Target, EncType, Method;
    std::vector<std::string> Results;
    std::vector<bool> Secret;
};

// An object that waits for a picture the application delivers later.
class TPictureClient {
public:
    virtual ~TPictureClient() = default;
    virtual void PictureArrived(const TFetchedPicture& picture) = 0;
};

class TDocumentHost {
public:
    virtual ~TDocumentHost() = default;

    // The picture of source (a name as ExpandSourceName gives it, or as written when the
    // application answers image requests); transparentCorner asks for kind 1.
    virtual TFetchedPicture FetchPicture(const std::u32string& source, bool transparentCorner) = 0;
    // The full name of a source as written in the document: against the document's base.
    virtual std::u32string ExpandSourceName(const std::u32string& name) = 0;
    // Whether pictures are shown at all (otherwise images draw their placeholder).
    virtual bool ShowsImages() const = 0;
    // Whether a picture of no given size that is wider than its column is shown at the
    // column's width, its aspect kept (a book of pages that are pictures asks for it).
    virtual bool FitsPictures() const { return false; }
    // Asks for a repaint of a rectangle in document coordinates: X in the layout coordinates
    // of the document's body, Y document Y.
    virtual void InvalidateDocRect(const TRect& docRect) = 0;
    // A new window for a form control, a child of the view, hidden; null where there is no
    // view (a layout without a window).
    virtual std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) = 0;
    // What windows of a kind showing that font measure; none where there is no view.
    virtual std::optional<TControlMetrics> ControlMetrics(TControlKind kind, const TFont& font) = 0;
    // A control's window took the keyboard focus.
    virtual void ControlFocused(const TInlineControl& control) = 0;
    // Whether the window with the keyboard focus is one of the document's controls.
    virtual bool ControlHasFocus() const = 0;
    // A button, check box or radio button was clicked.
    virtual void ControlClicked(const TControlClick& click) = 0;
    // A form was submitted.
    virtual void SubmitForm(TFormSubmission submission) = 0;
    // A block could not be laid out (the cell drops it): the message for the reader.
    virtual void LayoutError(const std::string& message) = 0;
    // The page's background colour was set (the defaults, or the book's own).
    virtual void PageColorSet(TColor color) = 0;

    // An animation to step while it is shown; it stays registered until the document is
    // cleared.
    virtual void AddAnimation(TAnimatedPicture& picture) = 0;
    // Whether source is already waiting for its picture.
    virtual bool IsDeferred(const std::u32string& source) const = 0;
    // Records that waiting waits for the picture of source.
    virtual void DeferImage(const std::u32string& source, TPictureClient& waiting) = 0;
    // The image map of that name (compared without regard to case), or null.
    virtual TImageMap* FindImageMap(const std::u32string& name) = 0;
    // The scroll offset of the last paint (document Y = window Y + it), so that objects can
    // record where they were drawn in document coordinates.
    virtual int DocumentViewTop() const { return 0; }
    // The page's background colour: placeholder frames are drawn to suit it.
    virtual TColor PageBackground() const { return clWhite; }
};

} // namespace lectorn
