// An inline image (IMG, or an image-type INPUT) in a text section: its attributes, the picture
// fetched through its document, the size it is shown at, its painting with the placeholders
// and ALT text, and the hit tests for links, ISMAP and USEMAP.
#pragma once

#include "host/document_host.h"
#include "host/inline_objects.h"
#include "html/attributes.h"
#include "images/gif_entry.h"
#include "images/image_format.h"
#include "platform/canvas.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lectorn {

class TPicture;

class TImageObj : public TInlineImage, public TPictureClient {
public:
    explicit TImageObj(const TAttributeList& attributes);
    ~TImageObj() override;
    TImageObj(const TImageObj&) = delete;
    TImageObj& operator=(const TImageObj&) = delete;

    int BoxWidth() const override { return FBoxWidth; }
    int BoxHeight() const override { return FBoxHeight; }
    int SideSpace() const override { return FSideSpace; }
    TPlacement Placement() const override { return FPlacement; }
    // A picture fitted to its column counts as one: its width follows the column's.
    bool WidthIsPercent() const override { return FWidthIsPercent || FFollowsColumn; }
    // Fetches the picture when images are on and it has none yet, and works out the drawn
    // and box sizes. availWidth: the width available to the section at its top.
    void Arrange(TDocumentHost& host, TCanvas& canvas, int availWidth,
                 const TRunContext& run) override;
    // Window coordinates: the image's left edge, the line's baseline and top (a float's top).
    void Draw(TCanvas& canvas, int x, const TRunContext& run, int yBaseline, int yTop) override;
    TAnimatedPicture* Animation() override;
    std::optional<TPoint> HitAt(int x, int docY) const override;
    std::optional<TUrlTarget> LinkAt(const TRunContext& run, int ix, int iy) const override;
    void PictureArrived(const TFetchedPicture& picture) override;

    // The picture for showing elsewhere (the reader's image window and clipboard); null for
    // placeholders and pictures that cannot be decoded.
    const TBitmap* GetViewBitmap() const override;
    // Shown as the missing or pending placeholder.
    bool IsPlaceholder() const;

    int AttrHeight = 0, AttrWidth = 0;
    int DrawnHeight = 0, DrawnWidth = 0;
    bool SizeFixed = false;
    std::u32string SrcName;
    std::u32string AltText;
    bool BorderOff = false;
    TTranspKind TranspKind = TTranspKind::Opaque;
    bool ClickMap = false;
    bool ClientMap = false;
    bool LinkBorder = false;
    int DrawLeft = 0; // window X where the picture was last drawn (inside the frame)
    int DrawTop = 0;  // document Y where the picture was last drawn (inside the frame)
    std::u32string MapRef;
    TDocumentHost* OwnerList = nullptr;

private:
    enum class TKind : std::uint8_t { None, Still, Animated, Pending, Missing };
    void FetchPicture(TDocumentHost& host);
    void TakePicture(const TFetchedPicture& fetched, TDocumentHost& host);
    void DrawPicture(TCanvas& canvas, int px, int py, bool imagesOn);

    int FBoxHeight = 0, FBoxWidth = 0;
    int FSideSpace = 5;
    bool FWidthIsPercent = false;
    bool FFollowsColumn = false; // in a document that fits pictures, with no size given
    TPlacement FPlacement = TPlacement::Bottom;
    TKind FKind = TKind::None;
    std::shared_ptr<TPicture> FPicture;         // shared with the cache
    bool FCached = false;                       // counts as a user of the cache entry SrcName
    TGifPtr FPrivateGif;                        // a copy of a cached animation, animated on its own
    mutable std::unique_ptr<TBitmap> FViewCopy; // made when first asked for
};

} // namespace lectorn
