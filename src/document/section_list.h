// The whole document: the body cell plus everything document-wide (defaults, background,
// selection, scroll offset, and the lists forms, images and maps register in).
#pragma once

#include "document/cell.h"
#include "document/document_defaults.h"
#include "host/animated_picture.h"
#include "host/document_host.h"
#include "host/image_map.h"
#include "platform/bitmap.h"
#include "platform/timer.h"
#include "util/sel_text.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lectorn {

// A form of the document: sizes its controls before layout, forgets their placement on scroll.
class TDocumentForm {
public:
    virtual ~TDocumentForm() = default;
    virtual void SizeControls(TCanvas& canvas) = 0;
    virtual void ClearPlacedFlags() = 0;
};

// A source whose picture the application delivers later, and who waits for it.
struct TDeferredImage {
    std::u32string Source;
    TPictureClient* Waiting = nullptr; // null: the page background
};

// The document is the host of the objects in its text: it keeps the lists they join and
// passes on to the viewer (through the handlers below) what only the viewer can do.
class TSectionList : public TCell, public TDocumentDefaults, public TDocumentHost {
public:
    TSectionList();
    ~TSectionList() override;

    // Frees every block, form, map and deferred image and empties the selection.
    void Clear();
    void SetDefaultFonts(const std::string& name, const std::string& preName, int size,
                         TColor color, TColor hotSpot, TColor background);
    void SetPageColor(TColor color);
    void SetPageImage(const std::u32string& name);
    void SetViewTop(int y);
    // Characters in the selection (line breaks counted, markers not).
    int SelectionCount();
    // Puts the selection on the clipboard; returns its length plus one, 0 when empty.
    int CopySelection();
    // The selection's text as it would be copied.
    std::u32string SelectionText();
    // Sum of FlowHeight of blocks 0 .. min(n - 1, Count - 2).
    int BlockTopY(int n) const;
    void HideUnplacedControls();
    // Notes a control whose window a paint has put on the view (ShownControls).
    void ControlShown(TInlineControl& control) {
        if (!control.OnView) {
            control.OnView = true;
            ShownControls.push_back(&control);
        }
    }
    void ReapplyFonts() { TCell::ReapplyFonts(); }

    TFetchedPicture FetchPicture(const std::u32string& source, bool transparentCorner) override;
    std::u32string ExpandSourceName(const std::u32string& name) override;
    bool ShowsImages() const override { return ShowImages; }
    bool FitsPictures() const override { return FitPictures; }
    void InvalidateDocRect(const TRect& docRect) override;
    std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) override;
    void AddAnimation(TAnimatedPicture& picture) override;
    bool IsDeferred(const std::u32string& source) const override;
    void DeferImage(const std::u32string& source, TPictureClient& waiting) override;
    TImageMap* FindImageMap(const std::u32string& name) override;
    int DocumentViewTop() const override { return ViewTop; }
    TColor PageBackground() const override { return Background; }

    TArranged ArrangeBlocks(TCanvas& canvas, int y, int width, int cursorStart) override;
    int Draw(TCanvas& canvas, const TPaintArea& area, int clipW, int x, int y) override;

    bool ShowImages = true;
    // The document's pictures fit its column (see FitsPictures); until it is cleared.
    bool FitPictures = false;
    int ViewTop = 0;
    bool ViewTopChanged = false;
    int SelFrom = 0;
    int SelTo = 0;
    TColor Background = clWhite;
    std::function<void(TSectionList&)> OnBackgroundSet;
    // Shows a block's layout error (modal, one OK button); the block is dropped afterwards.
    std::function<void(const std::string& message)> OnLayoutError;
    // SCRIPT content: its LANGUAGE and its text with CR LF line ends.
    std::function<void(const std::string& Language, const std::string& Script)> ScriptHandler;
    // Called by a form control of the document when it receives the keyboard focus.
    std::function<void(TInlineControl& control)> OnControlFocus;
    // A form's submission: its ACTION, TARGET, ENCTYPE, METHOD and the 'name=value' lines;
    // Secret marks the lines of password fields, which nobody should show in the clear.
    std::function<void(const std::string& Action, const std::string& Target,
                       const std::string& EncType, const std::string& Method,
                       std::vector<std::string> Results, std::vector<bool> Secret)>
        SubmitHandler;
    // A click on a button, check box or radio button.
    std::function<void(const TControlClick& click)> ObjectClickHandler;
    // True when the window with the keyboard focus is one of the document's controls.
    std::function<bool()> ControlHasFocus;
    // What the viewer does for the objects in the text. Without a handler, pictures are not
    // found, names stay as written and nothing is repainted.
    std::function<TFetchedPicture(const std::u32string& source, bool transparentCorner)>
        PictureFetcher;
    std::function<std::u32string(const std::u32string& name)> SourceExpander;
    std::function<void(const TRect& docRect)> OnInvalidate;
    TControlFactory* ControlFactory = nullptr; // the viewer's; none without a view
    std::unique_ptr<TBitmap> BackgroundPicture;
    std::u32string BackgroundName;
    bool BackgroundFetched = false;
    TFreeList<TDocumentForm> FormObjs;
    std::vector<TAnimatedPicture*> AnimatedImages; // not owned
    int DrawOriginX = 0; // window X of the document's X 0 in the last Draw
    TFreeList<TImageMap> ImageMaps;
    std::vector<TInlineControl*> FormControlList; // not owned, in creation order
    // The controls whose windows are on the view (placed, or kept off the panel for the
    // focus): scrolling hides among these only.
    std::vector<TInlineControl*> ShownControls;
    std::vector<TDeferredImage> DeferredImages;
    TTimer Timer; // steps animated pictures every 50 ms
    // Counts the layouts of the document (1 during the first): blocks that are laid out more
    // than once in one layout keep what does not change within it.
    unsigned LayoutPass = 0;

private:
    void CopySelectionInto(SelTextCount& sink);
};

} // namespace lectorn
