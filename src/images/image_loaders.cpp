/*
 * Turns encoded picture bytes into 32-bit bitmaps, derives masks from them and draws the results.
 * The file and stream loaders both pass their bytes to DecodePicture, which picks a decoder by the
 * leading bytes. They build a mask if one is wanted, and only then map the colours to the display
 * palette, because the mask depends on exact colour matches. A failed decode travels on as a null
 * pointer. BuildMask and StretchTransparent share one convention: white in a mask means
 * transparent. TDib keeps its own packed 24-bit copy, independent of the bitmap it was taken from.
 */
#include "images/image_loaders.h"

#include "images/bmp_check.h"
#include "images/jpeg_decoder.h"
#include "images/png_check.h"
#include "platform/files.h"
#include "platform/image_codecs.h"
#include "util/limits.h"
#include "util/process_objects.h"

#include <exception>
#include <unordered_map>

namespace lectorn {
namespace {

// Reads the dimensions from the data first, so a picture beyond the size limit is refused before
// its pixels are decoded.
std::unique_ptr<TBitmap> DecodeWithCodec(std::string_view bytes, TCodecFormat format) {
    int w = 0, h = 0;
    if (!ReadImageSize(bytes, format, w, h) || !ImageSizeAllowed(w, h))
        return nullptr;
    auto bmp = std::make_unique<TBitmap>();
    return DecodeImage(bytes, format, *bmp) ? std::move(bmp) : nullptr;
}

} // namespace

std::unique_ptr<TBitmap> DecodePicture(std::string_view bytes, int scaleDenom) {
    try {
        switch (ImageFormatOf(bytes)) {
        case ifBmp: {
            if (!BmpDataIsSound(bytes))
                return nullptr;
            // When DecodeBmp16 declines the data, the general codec starts over with a bitmap of
            // its own, so nothing left in this one is used.
            auto bmp = std::make_unique<TBitmap>();
            return DecodeBmp16(bytes, *bmp) ? std::move(bmp)
                                            : DecodeWithCodec(bytes, TCodecFormat::Bmp);
        }
        case ifPng:
            return PngChunksAreSound(bytes) ? DecodeWithCodec(bytes, TCodecFormat::Png) : nullptr;
        case ifJpeg: {
            auto bmp = std::make_unique<TBitmap>();
            // The palette goes to the JPEG decoder only at 8 bits of colour or fewer; on deeper
            // screens it gets null.
            const TPaletteEntries* palette = ScreenColorDepth <= 8 ? DisplayPalette.get() : nullptr;
            return DecodeJpeg(bytes, *bmp, scaleDenom, palette) ? std::move(bmp) : nullptr;
        }
        default:
            return nullptr;
        }
    } catch (const std::exception&) {
        return nullptr; // out of memory: the placeholder
    }
}

std::unique_ptr<TBitmap> LoadBitmapFile(const std::string& fileName, bool convert) {
    const auto bytes = ReadFileBytes(fileName);
    if (!bytes)
        return nullptr;
    auto bmp = DecodePicture(*bytes);
    return convert ? ToDisplayBitmap(std::move(bmp)) : std::move(bmp);
}

std::unique_ptr<TBitmap> LoadImageWithMask(const std::string& fileName, TTranspKind& transpKind,
                                           std::unique_ptr<TBitmap>& mask) {
    // Cleared before anything can fail, so the caller is never left with the mask of an earlier
    // picture.
    mask.reset();
    if (transpKind == TTranspKind::Opaque)
        return LoadBitmapFile(fileName, true);
    // Loaded unconverted: palette mapping could merge neighbouring colours with the corner colour
    // and make too much transparent.
    auto b = LoadBitmapFile(fileName, false);
    if (!b)
        return nullptr;
    mask = BuildMask(*b, false, 0);
    return mask ? ToDisplayBitmap(std::move(b)) : nullptr;
}

std::unique_ptr<TBitmap> LoadStreamWithMask(const TMemoryStream& stream, TTranspKind& transpKind,
                                            std::unique_ptr<TBitmap>& mask) {
    mask.reset();
    if (stream.Data.size() < 20)
        return nullptr;
    const TImageFormat format = ImageFormatOf(stream.Data);
    // The change reaches the caller through the reference, so it also learns that the picture is
    // to be drawn whole.
    if (format == ifJpeg)
        transpKind = TTranspKind::Opaque; // no transparency for JPEG from a stream
    else if (format != ifBmp && format != ifPng)
        return nullptr;
    auto b = DecodePicture(stream.Data);
    if (!b)
        return nullptr;
    if (transpKind == TTranspKind::CornerColor)
        mask = BuildMask(*b, false, 0);
    return ToDisplayBitmap(std::move(b));
}

// Recolours the bitmap in place and hands the same object back; null passes straight through, so
// callers need not test a decode first.
std::unique_ptr<TBitmap> ToDisplayBitmap(std::unique_ptr<TBitmap> bitmap) {
    if (!bitmap || ScreenColorDepth > 8 || !DisplayPalette)
        return bitmap;
    // Pictures have few distinct colours compared with their pixels: look each up once.
    std::unordered_map<std::uint32_t, std::uint32_t> nearest;
    for (int y = 0; y < bitmap->Height(); ++y) {
        std::uint32_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x) {
            const std::uint32_t p = row[x];
            // One lookup both finds and inserts: a fresh entry holds 0 until it is filled in
            // below. The key includes alpha, so the same colour at two alpha values takes two
            // entries.
            auto [it, fresh] = nearest.try_emplace(p, 0);
            if (fresh) {
                const TColor c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                const TColor e =
                    (*DisplayPalette)[std::size_t(NearestPaletteIndex(*DisplayPalette, c))];
                it->second = (p & 0xFF000000u) | (std::uint32_t(GetRValue(e)) << 16) |
                             (std::uint32_t(GetGValue(e)) << 8) | GetBValue(e);
            }
            row[x] = it->second;
        }
    }
    return bitmap;
}

std::unique_ptr<TBitmap> BuildMask(const TBitmap& image, bool useColor, TColor color) {
    if (image.Empty())
        return nullptr;
    const int w = image.Width(), h = image.Height();
    // Row h - 1, column 0 is the lower-left pixel. Alpha is forced to 0xFF here and in the
    // comparison below, so only colour counts: a pixel 0x00102030 matches the key 0xFF102030.
    const std::uint32_t key =
        useColor
            ? (0xFF000000u | (std::uint32_t(GetRValue(ColorToRGB(color))) << 16) |
               (std::uint32_t(GetGValue(ColorToRGB(color))) << 8) | GetBValue(ColorToRGB(color)))
            : image.ScanLine(h - 1)[0] | 0xFF000000u;
    auto mask = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = image.ScanLine(y);
        std::uint32_t* dst = mask->ScanLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = (src[x] | 0xFF000000u) == key ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return mask;
}

void StretchTransparent(TCanvas& canvas, const TBitmap& image, const TBitmap& mask, int x, int y,
                        int w, int h) {
    const int w0 = image.Width(), h0 = image.Height();
    if (w0 <= 0 || h0 <= 0 || w <= 0 || h <= 0)
        return;
    // The picture with its transparent pixels cleared to nothing, drawn over what is there.
    // A picture decoded smaller than its mask (a scaled decode) samples the mask to match.
    const int mw = mask.Width(), mh = mask.Height();
    TBitmap shown(w0, h0, true);
    for (int row = 0; row < h0; ++row) {
        const std::uint32_t* src = image.ScanLine(row);
        // Scales the row to the mask's height: with h0 = 50 and mh = 100, row 49 reads mask row
        // 98. The result stays below mh because row is below h0. A mask without rows leaves every
        // pixel opaque.
        const std::uint32_t* m = mh > 0 ? mask.ScanLine(int(long(row) * mh / h0)) : nullptr;
        std::uint32_t* dst = shown.ScanLine(row);
        for (int col = 0; col < w0; ++col) {
            const bool transparent = m && (m[long(col) * mw / w0] & 0xFFFFFF) == 0xFFFFFF;
            dst[col] = transparent ? 0u : src[col];
        }
    }
    canvas.StretchDraw(TRect{x, y, x + w, y + h}, shown);
}

TDib::TDib(const TBitmap& bitmap) : FWidth(bitmap.Width()), FHeight(bitmap.Height()) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (120 + 31) /
    // 32 * 4 = 16. CreateDDB must use the same formula to find the rows again.
    const int rowBytes = (24 * FWidth + 31) / 32 * 4;
    FBits.assign(std::size_t(rowBytes) * std::size_t(FHeight), '\0');
    for (int y = 0; y < FHeight; ++y) {
        // The first stored row is the picture's last; each pixel is stored blue, green, red, and
        // its alpha is dropped.
        const std::uint32_t* src = bitmap.ScanLine(FHeight - 1 - y);
        char* dst = FBits.data() + std::size_t(y) * std::size_t(rowBytes);
        for (int x = 0; x < FWidth; ++x, dst += 3) {
            dst[0] = char(src[x] & 0xFF);
            dst[1] = char((src[x] >> 8) & 0xFF);
            dst[2] = char((src[x] >> 16) & 0xFF);
        }
    }
}

TBitmap TDib::CreateDDB() const {
    TBitmap out(FWidth, FHeight);
    const int rowBytes = (24 * FWidth + 31) / 32 * 4;
    for (int y = 0; y < FHeight; ++y) {
        // Read as unsigned because plain char may be signed: a byte of 0xFF would then widen to
        // 0xFFFFFFFF and overwrite the other channels.
        const auto* src = reinterpret_cast<const unsigned char*>(FBits.data()) +
                          std::size_t(FHeight - 1 - y) * std::size_t(rowBytes);
        std::uint32_t* dst = out.ScanLine(y);
        for (int x = 0; x < FWidth; ++x, src += 3)
            dst[x] =
                0xFF000000u | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
    }
    return out;
}

void TDib::DrawDib(TCanvas& canvas, int x, int y, int w, int h) const {
    // Each call unpacks the whole copy into a temporary bitmap, which comes out fully opaque, so
    // the rectangle is covered without transparency.
    canvas.StretchDraw(TRect{x, y, x + w, y + h}, CreateDDB());
}

} // namespace lectorn
