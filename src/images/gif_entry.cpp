// No GIF decoder is linked in yet: nothing decodes, so every GIF shows the missing-image
// placeholder and no TGIFImage ever exists to be drawn, stepped or destroyed.
#include "images/gif_entry.h"

namespace lectorn {

void TGifDeleter::operator()(TGIFImage*) const {}

TGifPtr GifFromFile(const std::string&, bool& singleFrame) {
    singleFrame = true;
    return nullptr;
}

TGifPtr GifFromStream(bool& singleFrame, const TMemoryStream&) {
    singleFrame = true;
    return nullptr;
}

const TBitmap* GifFirstFrameBitmap(TGIFImage&) { return nullptr; }
const TBitmap* GifFirstFrameMask(TGIFImage&) { return nullptr; }
bool GifAnyTransparent(const TGIFImage&) { return false; }
int GifScreenWidth(const TGIFImage&) { return 0; }
int GifScreenHeight(const TGIFImage&) { return 0; }
TGifPtr GifCreateCopy(const TGIFImage&) { return nullptr; }
void GifDrawAt(TGIFImage&, TCanvas&, int, int, int, int) {}
bool GifDrawnThisPaint(const TGIFImage&) { return false; }
void GifClearDrawnThisPaint(TGIFImage&) {}
void GifRestart(TGIFImage&) {}
bool GifStep(TGIFImage&) { return false; }
TAnimatedPicture* GifAnimation(TGIFImage&) { return nullptr; }
const TBitmap* GifViewBitmap(TGIFImage&) { return nullptr; }

} // namespace lectorn
