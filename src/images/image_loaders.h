// Loading whole pictures from files and streams, transparency masks and drawing through them,
// and the conversion to what the screen shows (on a 256-colour screen: the display palette).
#pragma once

#include "images/image_format.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "util/memory_stream.h"

#include <memory>
#include <string>
#include <string_view>

namespace lectorn {

// BMP, JPEG and PNG data decoded whole (for JPEG: at 1/scaleDenom size), not yet converted
// for the screen; nullptr for other formats, broken data and pictures beyond the limits.
std::unique_ptr<TBitmap> DecodePicture(std::string_view bytes, int scaleDenom = 1);

// A BMP, JPEG or PNG file; converted for the screen when convert is set.
std::unique_ptr<TBitmap> LoadBitmapFile(const std::string& fileName, bool convert);
// A file, with a mask of its lower-left pixel's colour when transpKind asks for one; a
// picture whose mask cannot be made is not returned.
std::unique_ptr<TBitmap> LoadImageWithMask(const std::string& fileName, TTranspKind& transpKind,
                                           std::unique_ptr<TBitmap>& mask);
// An image-request handler's answer: BMP, JPEG or PNG of at least 20 bytes (no mask for JPEG).
std::unique_ptr<TBitmap> LoadStreamWithMask(const TMemoryStream& stream, TTranspKind& transpKind,
                                            std::unique_ptr<TBitmap>& mask);

// The picture as the screen shows it: on a 256-colour screen every pixel becomes its nearest
// display-palette colour; elsewhere it is returned as it is.
std::unique_ptr<TBitmap> ToDisplayBitmap(std::unique_ptr<TBitmap> bitmap);

// A mask of the picture's size: white where a pixel has the colour (the lower-left pixel's
// when useColor is false), black elsewhere; nullptr for an empty picture.
std::unique_ptr<TBitmap> BuildMask(const TBitmap& image, bool useColor, TColor color);

// Draws image stretched to (x, y, w, h) in the canvas's coordinates, showing only the pixels
// the mask marks opaque. The picture itself is left unchanged.
void StretchTransparent(TCanvas& canvas, const TBitmap& image, const TBitmap& mask, int x, int y,
                        int w, int h);

// A device-independent copy of a picture: bottom-up rows of 24 bits (or palette indices for
// pictures of at most 8 bits), as the picture was when the copy was taken.
class TDib {
public:
    explicit TDib(const TBitmap& bitmap);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitCount() const { return 24; }
    int HeaderSize() const { return 40; }
    int BitsSize() const { return int(FBits.size()); }
    // Stretches the whole copy to (x, y, w, h).
    void DrawDib(TCanvas& canvas, int x, int y, int w, int h) const;
    // A new picture from the copy.
    TBitmap CreateDDB() const;

private:
    int FWidth = 0, FHeight = 0;
    std::string FBits;
};

} // namespace lectorn
