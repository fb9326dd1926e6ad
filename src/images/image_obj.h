// An inline image (IMG, or an image-type INPUT) in a text section: its attributes, the picture
// fetched through the cache, the size it is shown at, its painting with the placeholders and
// ALT text, and the hit tests for links, ISMAP and USEMAP.
#pragma once

#include "html/attributes.h"
#include "images/image_host.h"
#include "platform/canvas.h"
#include "util/free_list.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lectorn {

class TStillPicture;

// Where the image stands: in the line (top, middle, bottom of the text) or floating.
enum class TPlacement : std::uint8_t { Top = 0, Middle = 1, Bottom = 2, Left = 3, Right = 4 };

class TImageObj {
public:
    // textPos: the index of the image's marker character in its section's text.
    TImageObj(int textPos, const TAttributeList& attributes);
    ~TImageObj();
    TImageObj(const TImageObj&) = delete;
    TImageObj& operator=(const TImageObj&) = delete;

    // Fetches the picture when images are on and it has none yet, and works out the drawn
    // and box sizes. availWidth: the width available to the section at its top (percent
    // widths follow it).
    void Arrange(TImageHost& host, TCanvas& canvas, int availWidth, const TImageRun& run);
    // Paints the image with its left edge at window X x; yBaseline and yTop are document Y of
    // the line's baseline and top (a floating image's top for floats).
    void Draw(TCanvas& canvas, int x, const TImageRun& run, int yBaseline, int yTop);

    // Whether the document point (x, y) falls on the picture (inside its frame), and where in
    // it (ix, iy).
    bool Hit(int x, int y, int& ix, int& iy) const;
    // The link a click at (ix, iy) of the picture follows: the map's area, else the run's link
    // with ISMAP coordinates added.
    std::optional<TUrlTarget> LinkAt(const TUrlTarget* runLink, int ix, int iy) const;

    // The picture for showing elsewhere (the reader's image window and clipboard); null for
    // placeholders and pictures that cannot be decoded.
    const TBitmap* GetViewBitmap();
    // Shown as the missing or pending placeholder.
    bool IsPlaceholder() const;

    int TextPos = 0;
    int BoxHeight = 0, BoxWidth = 0;
    int AttrHeight = 0, AttrWidth = 0;
    bool WidthIsPercent = false;
    int DrawnHeight = 0, DrawnWidth = 0;
    bool SizeFixed = false;
    std::u32string SrcName;
    std::u32string AltText;
    TPlacement Placement = TPlacement::Bottom;
    bool BorderOff = false;
    TTranspKind TranspKind = TTranspKind::Opaque;
    bool ClickMap = false;
    bool ClientMap = false;
    bool LinkBorder = false;
    int DrawLeft = 0; // window X where the picture was last drawn (inside the frame)
    int FloatX = 0;   // a float's left edge relative to its cell's left edge
    int DrawTop = 0;  // document Y where the picture was last drawn (inside the frame)
    std::u32string MapRef;
    int SideSpace = 5;
    TImageHost* OwnerList = nullptr;

private:
    enum class TKind : std::uint8_t { None, Still, Animated, Pending, Missing };
    void FetchPicture(TImageHost& host);
    void DrawPicture(TCanvas& canvas, int px, int py, bool imagesOn);

    TKind FKind = TKind::None;
    TStillPicture* FStill = nullptr; // shared with its cache entry
    TGIFImage* FAnimated = nullptr;  // the cache's, or FPrivateGif
    TGifPtr FPrivateGif;             // a copy of a cached animation, animated by this image
    const TBitmap* FMask = nullptr;  // shared with the cache entry
    bool FCached = false;            // holds a cache entry under SrcName
    std::unique_ptr<TBitmap> FViewCopy;
};

class TImageObjList : public TFreeList<TImageObj> {
public:
    // The image whose TextPos is pos; null when none.
    TImageObj* ImageAtIndex(int pos) const;
    // TextPos - pos of the first image at or after pos; 9999 when there is none.
    int DistanceToNextImage(int pos) const;
    // The first image whose picture contains the document point.
    TImageObj* ImageAtPoint(int x, int y, int& ix, int& iy) const;
};

} // namespace lectorn
