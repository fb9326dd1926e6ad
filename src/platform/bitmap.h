// A picture in memory: opaque 32-bit pixels, or with alpha when transparency is baked in.
// Masks keep the classic meaning: white pixels are transparent, black ones opaque.
#pragma once

#include "platform/colors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lectorn {

class TBitmapData; // the image behind a bitmap (platform internals)

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, bool withAlpha = false);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&&) noexcept;
    TBitmap& operator=(TBitmap&&) noexcept;
    ~TBitmap();

    int Width() const;
    int Height() const;
    bool Empty() const;
    bool HasAlpha() const;
    // Resizes, keeping no content; new pixels are black (or fully transparent with alpha).
    void SetSize(int width, int height);
    // An opaque bitmap whose pixels are left as they come, for decoders that write every one.
    static TBitmap Unfilled(int width, int height);

    // Pixels as plain RGB colours; out-of-range reads give black and writes do nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // With alpha: 0 transparent .. 255 opaque.
    void SetPixelAlpha(int x, int y, TColor color, int alpha);
    int PixelAlpha(int x, int y) const;
    void Fill(TColor color);
    // Row y as 32-bit pixels 0xAARRGGBB (alpha premultiplied; 0xFF when opaque), for decoders
    // and pixel loops; nullptr outside the bitmap.
    std::uint32_t* ScanLine(int y);
    const std::uint32_t* ScanLine(int y) const;

    // BMP files through the platform's own reader; false (bitmap unchanged) on bad data.
    bool LoadFromBmpData(std::string_view bytes);
    bool SaveToPng(const std::string& path) const;
    bool LoadFromPngFile(const std::string& path);

    TBitmapData& Data();
    const TBitmapData& Data() const;

private:
    std::unique_ptr<TBitmapData> FData;
};

} // namespace lectorn
