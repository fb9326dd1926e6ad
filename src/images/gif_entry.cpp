// The GIF decoder behind the calls the picture cache and the image objects make.
#include "images/gif_entry.h"

#include "images/bitmap_cache.h"
#include "images/gif_image.h"

namespace lectorn {
namespace {

// The scan checks the structure first; only a GIF that passes it is decoded, with its
// animation stopped and drawing held back until an image object draws it. A failed full read
// is taken as a sign of memory shortage: the cache lets go of what no document uses.
template <typename Scan, typename Decode>
TGifPtr ReadGif(bool& singleFrame, Scan&& scan, Decode&& decode) {
    singleFrame = true;
    TGifPtr image(new TGIFImage);
    if (!scan(*image))
        return nullptr;
    image->SetAnimating(false);
    image->SetShown(false);
    singleFrame = !image->MultiFrame;
    if (!decode(*image)) {
        image.reset();
        ImageCache.DropUnused();
        return nullptr;
    }
    return image;
}

} // namespace

void TGifDeleter::operator()(TGIFImage* image) const {
    delete image;
}

TGifPtr GifFromFile(const std::string& fileName, bool& singleFrame) {
    return ReadGif(
        singleFrame, [&](TGIFImage& image) { return image.ScanFile(fileName); },
        [&](TGIFImage& image) { return image.DecodeFile(fileName); });
}

TGifPtr GifFromStream(bool& singleFrame, const TMemoryStream& stream) {
    return ReadGif(
        singleFrame, [&](TGIFImage& image) { return image.ScanStream(stream); },
        [&](TGIFImage& image) { return image.DecodeStream(stream); });
}

const TBitmap* GifFirstFrameBitmap(TGIFImage& image) {
    return image.GetFirstFrameBitmap();
}

const TBitmap* GifFirstFrameMask(TGIFImage& image) {
    return image.GetFirstFrameMask();
}

bool GifAnyTransparent(const TGIFImage& image) {
    return image.AnyTransparent;
}

int GifScreenWidth(const TGIFImage& image) {
    return image.Width;
}

int GifScreenHeight(const TGIFImage& image) {
    return image.Height;
}

TGifPtr GifCreateCopy(const TGIFImage& source) {
    return TGifPtr(TGIFImage::CreateCopy(source).release());
}

void GifDrawAt(TGIFImage& image, TCanvas& canvas, int x, int y, int w, int h) {
    image.DrawnThisPaint = true;
    image.SetShown(true);
    image.DrawAt(canvas, x, y, w, h);
}

bool GifDrawnThisPaint(const TGIFImage& image) {
    return image.DrawnThisPaint;
}

void GifClearDrawnThisPaint(TGIFImage& image) {
    image.DrawnThisPaint = false;
}

void GifRestart(TGIFImage& image) {
    image.SetFrameIndex(1);
    image.SetAnimating(false);
    image.SetAnimating(true);
}

bool GifStep(TGIFImage& image) {
    return image.StepFrame();
}

TAnimatedPicture* GifAnimation(TGIFImage& image) {
    return image.MultiFrame ? &image : nullptr;
}

const TBitmap* GifViewBitmap(TGIFImage& image) {
    return image.GetViewBitmap();
}

TGifPtr GifPlayingCopy(const TAnimatedPicture& animation) {
    const auto* source = dynamic_cast<const TGIFImage*>(&animation);
    if (!source)
        return nullptr;
    TGifPtr copy = GifCreateCopy(*source);
    GifRestart(*copy);
    return copy;
}

const TBitmap& GifComposed(const TGIFImage& image) {
    return image.ComposedPicture();
}

} // namespace lectorn
