// What a text section asks of the images and form controls placed in its text. The picture
// and form modules implement these; the section owns the objects and only asks for their
// geometry, draws them and places them. They see their document only through TDocumentHost.
#pragma once

#include "host/floating_box.h"
#include "html/attributes.h"
#include "platform/canvas.h"

#include <optional>

namespace lectorn {

class TAnimatedPicture;
class TDocumentHost;

// Markers in a section's text: one cursor index each.
constexpr char32_t kImageMarker = 4;
constexpr char32_t kControlMarker = 2;

// What an object learns of the font run its marker is in.
struct TRunContext {
    const TUrlTarget* Link = nullptr; // the run's link; null outside links
    TColor Color = clBlack;           // the run's text colour (a link border takes it)
    int Descent = 0;                  // the run's font metrics: a middle-aligned image is
    int TmHeight = 0;                 // centred on the middle of its text
};

// An image in the text (placement top, middle or bottom) or floating beside it.
class TInlineControl;

class TInlineImage : public TFloatingBox {
public:
    int Pos = 0; // text index of its marker
    // The image-type INPUT this image stands for: a click on it submits, it follows no link.
    TInlineControl* SubmitControl = nullptr;
    virtual bool WidthIsPercent() const { return false; }
    // Fetches the picture when needed (through host) and sizes the image for the available
    // width (0 when measuring width bounds).
    virtual void Arrange(TDocumentHost& host, TCanvas& canvas, int availWidth,
                         const TRunContext& run) = 0;
    // Window coordinates: x of its left edge, the text baseline and the line top.
    virtual void Draw(TCanvas& canvas, int x, const TRunContext& run, int yBaseline, int yTop) = 0;
    // The animation shown, if the picture is animated: the section marks it drawn whenever
    // the image is in the visible band.
    virtual TAnimatedPicture* Animation() { return nullptr; }
    // The picture as it shows, whole, for viewing or copying on its own; none for a
    // placeholder.
    virtual const TBitmap* GetViewBitmap() const { return nullptr; }
    // Where the document point (x window X of the last paint, docY document Y) falls in the
    // picture as last drawn; nothing when it is outside it.
    virtual std::optional<TPoint> HitAt(int x, int docY) const {
        (void)x, (void)docY;
        return std::nullopt;
    }
    // The link a click at (ix, iy) of the picture follows, given the run's link.
    virtual std::optional<TUrlTarget> LinkAt(const TRunContext& run, int ix, int iy) const {
        (void)ix, (void)iy;
        if (!run.Link || run.Link->Url.empty())
            return std::nullopt;
        return *run.Link;
    }
};

// A form control shown as a real window in the text.
class TInlineControl {
public:
    virtual ~TInlineControl() = default;
    int Pos = 0;         // text index of its marker
    int YValue = 0;      // document Y of its line's top, set by layout
    bool Placed = false; // placed by the last paint, which places every control it shows
    bool OnView = false; // its window is shown (in the document's ShownControls)
    virtual bool HasWindow() const { return true; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool OnBaseline() const { return false; }
    virtual bool HasFocus() const { return false; }
    // An image-submit control was clicked at (x, y) of its picture: it submits its form with
    // the point. Other controls take their clicks in their windows.
    virtual void ImageClicked(int x, int y) { (void)x, (void)y; }
    // Shows the window at window coordinates.
    virtual void Place(int left, int top) = 0;
    virtual void Hide() = 0;
};

} // namespace lectorn
