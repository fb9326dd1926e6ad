// What the picture cache and the image objects ask of the GIF decoder. The decoder's own
// classes stay behind these calls, so the cache needs no more than a forward declaration.
// Until a decoder is linked in, every call finds nothing and GIFs show the missing-image
// placeholder.
#pragma once

#include "host/animated_picture.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "util/memory_stream.h"

#include <memory>
#include <string>

namespace lectorn {

class TGIFImage;

// Destroys a decoded GIF; defined beside the decoder, where the type is complete.
struct TGifDeleter {
    void operator()(TGIFImage* image) const;
};
using TGifPtr = std::unique_ptr<TGIFImage, TGifDeleter>;

// Decodes a whole GIF file or a stream held in memory (the stream stays the caller's).
// singleFrame is set to whether the GIF has one frame only. nullptr when the data is no GIF
// or cannot be read.
TGifPtr GifFromFile(const std::string& fileName, bool& singleFrame);
TGifPtr GifFromStream(bool& singleFrame, const TMemoryStream& stream);

// The first frame as a plain picture, and its mask (white transparent, black opaque) when the
// GIF has a transparent colour; both owned by the GIF and made once. nullptr before a full read.
const TBitmap* GifFirstFrameBitmap(TGIFImage& image);
const TBitmap* GifFirstFrameMask(TGIFImage& image);
bool GifAnyTransparent(const TGIFImage& image);

// The logical screen size, the size at which the picture is laid out.
int GifScreenWidth(const TGIFImage& image);
int GifScreenHeight(const TGIFImage& image);

// A copy that animates on its own, for each further image object showing a cached GIF.
TGifPtr GifCreateCopy(const TGIFImage& source);

// Drawing of an animated picture by its image object: marks it as drawn in this paint,
// allows it to animate, and draws its current frame stretched to (x, y, w, h) in the
// canvas's coordinates.
void GifDrawAt(TGIFImage& image, TCanvas& canvas, int x, int y, int w, int h);
// The document's animation: drawn-in-last-paint flag, restart and one 50 ms step (which
// returns true when the frame changed and the picture must be drawn again).
bool GifDrawnThisPaint(const TGIFImage& image);
void GifClearDrawnThisPaint(TGIFImage& image);
void GifRestart(TGIFImage& image);
bool GifStep(TGIFImage& image);

// The GIF as one of the document's animations (stepped by its timer while shown); nullptr
// when it cannot animate.
TAnimatedPicture* GifAnimation(TGIFImage& image);

// The first frame composed over its transparent colour, for showing the picture elsewhere
// (owned by the GIF, made once); nullptr before a full read.
const TBitmap* GifViewBitmap(TGIFImage& image);

// A copy of an animation that is a GIF, playing from its first frame on its own (GifStep
// moves it on), for showing the picture elsewhere; nullptr for any other animation.
TGifPtr GifPlayingCopy(const TAnimatedPicture& animation);
// The current frame composed over the frames before it, alpha 0 where transparent.
const TBitmap& GifComposed(const TGIFImage& image);

} // namespace lectorn
