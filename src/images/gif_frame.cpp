/*
 * Reads one image of a GIF from the file's bytes into colour indexes and a table of ready 32-bit
 * pixels. ReadFrame parses the descriptor, checks it against the owner's screen size and pixel
 * total and, unless the owner only scans, has DecodeRaster unpack the LZW data and put interlaced
 * rows in their places. A frame without a local table uses the owner's ScreenTable and
 * ScreenColors, so the owner must have filled them before it reads frames. FrameBitmap and
 * FrameMask render the stored indexes on request and leave them unchanged.
 */
#include "images/gif_frame.h"

#include "images/gif_image.h"
#include "images/gif_lzw.h"
#include "util/limits.h"
#include "util/process_objects.h"

#include <algorithm>
#include <cstring>

namespace lectorn {
namespace {

// Rows of an interlaced frame in the order the data gives them.
template <typename F> void ForInterlacedRows(int height, F&& row) {
    // Four passes cover each row once. With height 10 the data gives rows 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    int index = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            row(index++, y);
}

} // namespace

std::shared_ptr<const TGifColors> MapGifColors(const std::array<std::uint8_t, 768>& table) {
    auto colors = std::make_shared<TGifColors>();
    for (std::size_t i = 0; i < 256; ++i) {
        TColor c = RGB(table[3 * i], table[3 * i + 1], table[3 * i + 2]);
        // Mapping happens once per table entry, so drawing later needs no palette search for each
        // pixel. Pure red (255, 0, 0) without a display palette becomes 0xFFFF0000.
        if (DisplayPalette)
            c = (*DisplayPalette)[NearestPaletteIndex(*DisplayPalette, c)];
        (*colors)[i] = 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) |
                       (std::uint32_t(GetGValue(c)) << 8) | std::uint32_t(GetBValue(c));
    }
    return colors;
}

TFrame::TFrame(TGIFImage* owner) : Owner(owner) {}

// Owner is the new image, not the source's, and Comment is not carried over.
TFrame::TFrame(const TFrame& source, TGIFImage* owner)
    : Left(source.Left), Top(source.Top), Width(source.Width), Height(source.Height),
      LocalBits(source.LocalBits), DelayMs(source.DelayMs), Disposal(source.Disposal),
      HasLocalTable(source.HasLocalTable), Interlaced(source.Interlaced),
      Transparent(source.Transparent), TransparentIndex(source.TransparentIndex),
      TransparentRGB(source.TransparentRGB), Raster(source.Raster), Owner(owner) {}

bool TFrame::ReadFrame(std::string_view data, std::size_t& pos, const TGifControlBlock& control) {
    // The descriptor takes 10 bytes: the 2Ch mark, four 16-bit values and the packed byte.
    if (pos + 10 > data.size() || std::uint8_t(data[pos]) != 0x2C)
        return false;
    Left = GifWord(data, pos + 1);
    Top = GifWord(data, pos + 3);
    Width = GifWord(data, pos + 5);
    Height = GifWord(data, pos + 7);
    const std::uint8_t packed = std::uint8_t(data[pos + 9]);
    std::size_t at = pos + 10;
    std::array<std::uint8_t, 768> localTable{};
    HasLocalTable = (packed & 0x80) != 0;
    if (HasLocalTable) {
        LocalBits = (packed & 7) + 1;
        // Three bytes for each of 2^LocalBits colours: low bits of 2 give LocalBits 3, so 8
        // colours in 24 bytes; the largest, 7, gives 256 colours and exactly fills the 768 bytes
        // of localTable.
        const std::size_t bytes = 3u << LocalBits;
        if (at + bytes > data.size())
            return false;
        std::memcpy(localTable.data(), data.data() + at, bytes);
        at += bytes;
    } else {
        LocalBits = 0;
    }
    Interlaced = (packed & 0x40) != 0;

    Disposal = (control[1] >> 2) & 7;
    // Values 4 to 7 are treated as restoring the background.
    if (Disposal > 3)
        Disposal = 2;
    // The file counts hundredths of a second: a stored 10 becomes 100 ms.
    DelayMs = (control[2] | (control[3] << 8)) * 10;
    Transparent = (control[1] & 1) != 0;
    TransparentIndex = control[4];
    const std::uint8_t* table = HasLocalTable ? localTable.data() : Owner->ScreenTable.data();
    const std::uint8_t* entry = table + 3 * std::size_t(TransparentIndex);
    TransparentRGB = RGB(entry[0], entry[1], entry[2]);

    // The frame must fit the limits on its own and with the screen it enlarges.
    const long long right = std::max<long long>(Owner->Width, Left + Width);
    const long long bottom = std::max<long long>(Owner->Height, Top + Height);
    // Computed in long long, as the products can pass the range of int. FramePixels holds the
    // frames accepted so far; Parse adds this one after it has been read.
    if (right > kMaxImageSide || bottom > kMaxImageSide || right * bottom > kMaxImagePixels ||
        Owner->FramePixels + (long long)Width * Height > kMaxGifFramePixels)
        return false;
    pos = at;

    if (Owner->ScanOnly) {
        // Pixel data is passed over by its block lengths alone, so a broken LZW stream only shows
        // up in the full read.
        ++pos; // minimum code size
        SkipSubBlocks(data, pos);
        while (pos < data.size() && data[pos] == 0)
            ++pos;
        return true;
    }

    auto raster = std::make_shared<TFrameRaster>();
    if (HasLocalTable) {
        raster->Colors = MapGifColors(localTable);
    } else {
        raster->Colors = Owner->ScreenColors;
    }
    DecodeRaster(data, pos, *raster);
    while (pos < data.size() && data[pos] == 0)
        ++pos;
    Raster = std::move(raster);
    return true;
}

void TFrame::DecodeRaster(std::string_view data, std::size_t& pos, TFrameRaster& raster) {
    const std::size_t count = std::size_t(Width) * std::size_t(Height);
    // The buffers are kLzwSlack bytes longer than the picture while decoding; the final resize
    // cuts that off again.
    raster.Pixels.assign(count + kLzwSlack, 0);
    std::vector<std::uint8_t> linear;
    // Interlaced data is decoded in file order first and its rows moved afterwards. A single row
    // is already in place.
    if (Interlaced && Height > 1)
        linear.assign(count + kLzwSlack, 0);
    std::uint8_t* target = linear.empty() ? raster.Pixels.data() : linear.data();
    const TLzwOutcome outcome = DecodeLzw(data, pos, target, count);
    if (outcome.Result == TLzwResult::Damaged)
        throw TGifDamaged{};
    // Pixels the data did not reach stay opaque.
    const std::uint8_t fill = Transparent && TransparentIndex == 0 ? 1 : 0;
    std::fill(target + outcome.PixelsDone, target + count, fill);
    if (!linear.empty()) {
        ForInterlacedRows(Height, [&](int index, int y) {
            std::memcpy(raster.Pixels.data() + std::size_t(y) * Width,
                        linear.data() + std::size_t(index) * Width, std::size_t(Width));
        });
    }
    raster.Pixels.resize(count);
}

TBitmap TFrame::FrameBitmap() const {
    TBitmap bitmap(Width, Height);
    if (!Raster)
        return bitmap;
    const TGifColors& colors = *Raster->Colors;
    for (int y = 0; y < Height; ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        const std::uint8_t* src = Raster->Pixels.data() + std::size_t(y) * Width;
        // The transparent index may name any colour in the table, so it is tested before the
        // lookup.
        for (int x = 0; x < Width; ++x)
            row[x] = Transparent && src[x] == TransparentIndex ? 0xFF000000u : colors[src[x]];
    }
    return bitmap;
}

TBitmap TFrame::FrameMask() const {
    if (!Transparent || !Raster)
        return TBitmap();
    TBitmap mask(Width, Height);
    for (int y = 0; y < Height; ++y) {
        std::uint32_t* row = mask.ScanLine(y);
        const std::uint8_t* src = Raster->Pixels.data() + std::size_t(y) * Width;
        for (int x = 0; x < Width; ++x)
            row[x] = src[x] == TransparentIndex ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return mask;
}

} // namespace lectorn
