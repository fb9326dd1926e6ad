// The whole document: the body cell plus everything document-wide (defaults, background,
// selection, scroll offset, and the lists forms, images and maps register in).
#pragma once

#include "document/cell.h"
#include "document/document_defaults.h"
#include "document/document_host_base.h"
#include "document/note_marks.h"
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

class TSectionList;

// The host of a document no view shows (the headless tools, tests, fuzzing): the document's
// own lists and page; no picture is found, names stay as they are written, nothing is
// repainted, there are no control windows, and what happens is told to no one. Tests derive
// from it to hear what they listen for.
class TStandaloneHost : public TDocumentHostBase {
public:
    explicit TStandaloneHost(TSectionList& document)
        : TDocumentHostBase(&document), Document(document) {}

    TFetchedPicture FetchPicture(const std::u32string&, bool) override { return {}; }
    std::u32string ExpandSourceName(const std::u32string& name) override { return name; }
    void InvalidateDocRect(const TRect&) override {}
    std::unique_ptr<TControlWindow> CreateControl(TControlKind) override { return nullptr; }
    std::optional<TControlMetrics> ControlMetrics(TControlKind, const TFont&) override {
        return std::nullopt;
    }
    void ControlFocused(const TInlineControl&) override {}
    bool ControlHasFocus() const override { return false; }
    void ControlClicked(const TControlClick&) override {}
    void SubmitForm(TFormSubmission) override {}
    void LayoutError(const std::string&) override {}
    void PageColorSet(TColor) override {}

protected:
    TSectionList& Document;
};

// The whole document. It keeps the lists the objects in its text join, and reaches the view
// that shows it (pictures, repaints, control windows, what happened) through its host.
class TSectionList : public TCell, public TDocumentDefaults {
public:
    TSectionList();
    ~TSectionList() override;

    // The view that shows the document, or the document's own standalone host.
    TDocumentHost& Host() const { return *FHost; }
    // host outlives the document, or is replaced before it goes; null: the document's own.
    void SetHost(TDocumentHost* host) { FHost = host ? host : &FOwnHost; }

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

    // The lists a host keeps in the document (see TDocumentHost).
    void AddAnimation(TAnimatedPicture& picture);
    bool IsDeferred(const std::u32string& source) const;
    void DeferImage(const std::u32string& source, TPictureClient& waiting);
    TImageMap* FindImageMap(const std::u32string& name);

    TArranged ArrangeBlocks(TCanvas& canvas, int y, int width, int cursorStart) override;
    int Draw(TCanvas& canvas, const TPaintArea& area, int clipW, int x, int y) override;

    bool ShowImages = true;
    // The document's pictures fit its column (see FitsPictures); until it is cleared.
    bool FitPictures = false;
    // The height of a plain-text book's lines (TTextLine), one for them all; until cleared.
    TLineHeight TextLineHeight;
    int ViewTop = 0;
    bool ViewTopChanged = false;
    int SelFrom = 0;
    int SelTo = 0;
    TColor Background = clWhite;
    // SCRIPT content: its LANGUAGE and its text with CR LF line ends.
    std::function<void(const std::string& Language, const std::string& Script)> ScriptHandler;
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
    // The notes the book marks as notes, for showing in place (the builder fills it).
    TDocumentNotes Notes;
    TTimer Timer; // steps animated pictures every 50 ms
    // Counts the layouts of the document (1 during the first): blocks that are laid out more
    // than once in one layout keep what does not change within it.
    unsigned LayoutPass = 0;

private:
    void CopySelectionInto(SelTextCount& sink);

    TStandaloneHost FOwnHost{*this};
    TDocumentHost* FHost = &FOwnHost;
};

} // namespace lectorn
