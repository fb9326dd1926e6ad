// One image of a GIF file: its place on the logical screen, timing, disposal and pixels.
#pragma once

#include "platform/bitmap.h"
#include "platform/colors.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

class TGIFImage;

// A colour table as 32-bit pixels (0xFFRRGGBB), 256 entries, black beyond the file's table.
using TGifColors = std::array<std::uint32_t, 256>;

// A table of 3-byte RGB entries as pixels, mapped to the display palette when there is one.
std::shared_ptr<const TGifColors> MapGifColors(const std::array<std::uint8_t, 768>& table);

// A 16-bit little-endian value; the caller has checked that both bytes are there.
inline int GifWord(std::string_view data, std::size_t at) {
    return std::uint8_t(data[at]) | (std::uint8_t(data[at + 1]) << 8);
}

// The last graphic control extension: block size, packed byte, delay (2 bytes), transparent
// index, terminator.
using TGifControlBlock = std::array<std::uint8_t, 6>;

// What a frame decodes to; never changed after the read, so copies of an image share it.
struct TFrameRaster {
    // Width x Height colour indexes, rows top-down without padding.
    std::vector<std::uint8_t> Pixels;
    // The colours the indexes stand for, already mapped to the display palette when there is
    // one.
    std::shared_ptr<const TGifColors> Colors;
};

class TFrame {
public:
    explicit TFrame(TGIFImage* owner);
    // A copy for another image: geometry, timing and flags, sharing the decoded pixels.
    TFrame(const TFrame& source, TGIFImage* owner);

    // Reads the image descriptor at `pos` (which must be a 2Ch byte), the local colour table
    // and, unless the owner only scans, the pixels. False when the descriptor or table is
    // cut off or the frame passes the size limits (its own, or those of all frames together);
    // throws TGifDamaged on a broken LZW stream.
    bool ReadFrame(std::string_view data, std::size_t& pos, const TGifControlBlock& control);

    // Pixel (x, y) of the frame is transparent.
    bool IsTransparentAt(int x, int y) const {
        return Transparent && Raster &&
               Raster->Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)] ==
                   TransparentIndex;
    }
    // The frame's own picture, transparent pixels black.
    TBitmap FrameBitmap() const;
    // White where transparent, black where opaque; an empty bitmap for opaque frames.
    TBitmap FrameMask() const;

    int Left = 0, Top = 0, Width = 0, Height = 0;
    int LocalBits = 0;         // bits of the local colour table, 0 when the global one serves
    int DelayMs = 0;           // delay after this frame
    std::uint8_t Disposal = 0; // 0 unspecified, 1 keep, 2 restore background, 3 restore previous
    bool HasLocalTable = false;
    bool Interlaced = false;
    bool Transparent = false;
    std::uint8_t TransparentIndex = 0;
    TColor TransparentRGB = clBlack;
    std::shared_ptr<const TFrameRaster> Raster; // nil after a scan
    TGIFImage* Owner;
    std::string Comment;

private:
    void DecodeRaster(std::string_view data, std::size_t& pos, TFrameRaster& raster);
};

// A broken LZW stream: the whole load fails.
struct TGifDamaged {};

} // namespace lectorn
