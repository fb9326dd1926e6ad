/*
 * Checks a BMP's headers, sizes, palette indices and run-length data before it is shown, and
 * decodes 16-bit BMPs itself. BmpDataIsSound works from the front of the data, each check making
 * the later reads and subtractions possible, and hands run-length pixels to RunLengthSound.
 * DecodeBmp16 calls it first and relies on its bounds for the masks and every pixel row.
 */
#include "images/bmp_check.h"

#include <cstdint>
#include <cstdlib>

namespace lectorn {
namespace {

struct TReader {
    std::string_view B;
    // Comparing n with the bytes left, instead of adding at and n, keeps a huge n from wrapping
    // round.
    bool Has(std::size_t at, std::size_t n) const { return at <= B.size() && n <= B.size() - at; }
    // Reads the low byte first and does not check bounds, so Has must have covered the range. The
    // casts to an unsigned byte stop values from 0x80 up from being sign-extended.
    std::uint32_t U16(std::size_t at) const {
        return std::uint32_t(std::uint8_t(B[at])) | std::uint32_t(std::uint8_t(B[at + 1])) << 8;
    }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
};

// Walks run-length data (8 or 4 bits a pixel) as a decoder would, failing where it would write
// outside the picture, use an index past the palette or run out of data before its end mark.
bool RunLengthSound(std::string_view data, long width, long height, int bits,
                    std::uint32_t colours) {
    long x = 0, y = 0;
    std::size_t i = 0;
    const auto indexOk = [&](unsigned v) { return v < colours; };
    // Each turn uses up at least two bytes or returns, so the loop ends on any data.
    while (true) {
        if (i + 2 > data.size())
            return false;
        const unsigned count = std::uint8_t(data[i]), value = std::uint8_t(data[i + 1]);
        i += 2;
        if (count > 0) { // a run of count pixels
            if (x + long(count) > width || y >= height)
                return false;
            // A 4-bit run alternates the two halves of value, high half first. With a count of 1
            // the low half is never drawn and so is not checked.
            if (bits == 8 ? !indexOk(value)
                          : !indexOk(value >> 4) || (count > 1 && !indexOk(value & 15)))
                return false;
            x += count;
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // delta
            if (i + 2 > data.size())
                return false;
            // A delta may land exactly on the right or bottom edge, because it writes nothing; a
            // run that follows there fails its own check.
            x += std::uint8_t(data[i]);
            y += std::uint8_t(data[i + 1]);
            i += 2;
            if (x > width || y > height)
                return false;
        } else { // value pixels as they stand, padded to 16 bits
            // Five 4-bit pixels take three bytes, and the step at the end rounds that up to four.
            // If the padding byte is missing, the next turn finds too little data and fails.
            const std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
            if (x + long(value) > width || y >= height || i + bytes > data.size())
                return false;
            for (unsigned k = 0; k < value; ++k) {
                const unsigned b = std::uint8_t(data[i + (bits == 8 ? k : k / 2)]);
                if (!indexOk(bits == 8 ? b : (k % 2 ? b & 15 : b >> 4)))
                    return false;
            }
            x += value;
            i += (bytes + 1) & ~std::size_t(1);
        }
    }
}

} // namespace

bool BmpDataIsSound(std::string_view bytes) {
    const TReader r{bytes};
    // Eighteen bytes reach just past the header size at offset 14, which decides how the rest is
    // read.
    if (!r.Has(0, 18) || bytes.substr(0, 2) != "BM")
        return false;
    const std::uint32_t fileSize = r.U32(2), offBits = r.U32(10), headerSize = r.U32(14);
    // Besides refusing bad sizes this makes size minus offBits safe from wrapping below, and puts
    // every header field read later inside the data.
    if (fileSize > bytes.size() || offBits > bytes.size() || !r.Has(14, headerSize))
        return false;
    long width = 0, height = 0;
    std::uint32_t planes = 0, bits = 0, compression = 0, imageSize = 0, colours = 0;
    std::int32_t xDensity = 0, yDensity = 0;
    if (headerSize == 12) {
        width = std::int16_t(r.U16(18));
        height = std::int16_t(r.U16(20));
        planes = r.U16(22);
        bits = r.U16(24);
    } else if (headerSize == 16 || headerSize == 40 || headerSize == 52 || headerSize == 56 ||
               headerSize == 64 || headerSize == 108 || headerSize == 124) {
        width = std::int32_t(r.U32(18));
        height = std::int32_t(r.U32(22));
        planes = r.U16(26);
        bits = r.U16(28);
        if (headerSize >= 40) {
            compression = r.U32(30);
            imageSize = r.U32(34);
            xDensity = std::int32_t(r.U32(38));
            yDensity = std::int32_t(r.U32(42));
            colours = r.U32(46);
        }
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || planes != 1)
        return false;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (imageSize > bytes.size() - offBits)
        return false;
    // A density far larger in one direction than the other is no real picture's.
    if (xDensity > 0 && yDensity > 0 && (xDensity / yDensity > 64 || yDensity / xDensity > 64))
        return false;
    // The sign gives the row order, so it is noted before the height is made positive.
    const bool topDown = height < 0;
    height = std::labs(height);
    const std::string_view pixels = bytes.substr(offBits);
    // A count of 0, or one not below the full number, means the full palette: at 4 bits, 0 gives
    // 16 colours and 10 gives 10.
    const std::uint32_t paletteColours =
        bits <= 8 ? (colours > 0 && colours < (1u << bits) ? colours : 1u << bits) : 0;
    if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4))
        return !topDown && RunLengthSound(pixels, width, height, int(bits), paletteColours);
    if (compression == 3 && (bits == 16 || bits == 32)) {
        // The masks start at 54 either way: inside a header of 52 bytes or more, or right behind
        // one of 40.
        const std::size_t masks = headerSize >= 52 ? 54 : 14 + headerSize;
        if (!r.Has(masks, 12) || r.U32(masks) == 0 || r.U32(masks + 4) == 0 ||
            r.U32(masks + 8) == 0)
            return false;
    } else if (compression != 0) {
        return compression == 3 || compression == 4 || compression == 5 || compression == 6;
    }
    // Rows are padded to four bytes: five pixels of 24 bits are 15 bytes and take 16.
    const std::size_t rowBytes = (std::size_t(bits) * std::size_t(width) + 31) / 32 * 4;
    // Dividing the size avoids a product of row length and height that could overflow.
    if (pixels.size() / rowBytes < std::size_t(height))
        return false; // cut short
    // With a full palette every possible index is valid, so the pixels are walked only for a
    // shorter one.
    if (bits <= 8 && paletteColours < (1u << bits)) {
        for (long y = 0; y < height; ++y) {
            const std::string_view row = pixels.substr(std::size_t(y) * rowBytes, rowBytes);
            for (long x = 0; x < width; ++x) {
                const unsigned byte = std::uint8_t(row[std::size_t(x) * bits / 8]);
                // The leftmost pixel is in the highest bits: at 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0.
                const unsigned shift = 8 - bits - unsigned(x) * bits % 8;
                if (((byte >> shift) & ((1u << bits) - 1)) >= paletteColours)
                    return false;
            }
        }
    }
    return true;
}

bool DecodeBmp16(std::string_view bytes, TBitmap& out) {
    const TReader r{bytes};
    if (!BmpDataIsSound(bytes) || !r.Has(14, 40) || r.U32(14) < 40 || r.U16(28) != 16)
        return false;
    const std::uint32_t headerSize = r.U32(14), compression = r.U32(30), offBits = r.U32(10);
    const long width = std::int32_t(r.U32(18)), rawHeight = std::int32_t(r.U32(22));
    const long height = std::labs(rawHeight);
    // Five bits each for red, green and blue, used unless the file brings its own masks.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (compression == 3) {
        const std::size_t at = headerSize >= 52 ? 54 : 14 + headerSize;
        for (int c = 0; c < 3; ++c)
            masks[c] = r.U32(at + std::size_t(4 * c));
    } else if (compression != 0) {
        return false;
    }
    int shift[3], maxValue[3];
    for (int c = 0; c < 3; ++c) {
        // A pixel has 16 bits, so a mask with bits only above them has no channel here; without
        // this test the loop below would never end.
        std::uint32_t m = masks[c] & 0xFFFF;
        if (m == 0)
            return false;
        shift[c] = 0;
        // For 0x7C00 this gives a shift of 10 and a largest value of 31.
        while (!(m & 1))
            m >>= 1, ++shift[c];
        maxValue[c] = int(m);
    }
    const std::size_t rowBytes = (16 * std::size_t(width) + 31) / 32 * 4;
    TBitmap bmp{int(width), int(height)};
    for (long y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: with ten rows, y 0 is read from
        // stored row 9.
        const std::size_t src =
            offBits + std::size_t(rawHeight < 0 ? y : height - 1 - y) * rowBytes;
        std::uint32_t* dst = bmp.ScanLine(int(y));
        for (long x = 0; x < width; ++x) {
            const std::uint32_t v = r.U16(src + 2 * std::size_t(x));
            std::uint32_t rgb = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t level = (v & masks[c]) >> shift[c];
                // Half the maximum is added to round to nearest: of 31 levels, 16 becomes 132 and
                // 31 becomes 255.
                rgb |= ((level * 255 + std::uint32_t(maxValue[c]) / 2) / std::uint32_t(maxValue[c]))
                       << (16 - 8 * c);
            }
            dst[x] = rgb;
        }
    }
    // Assigned only here, so out keeps its old content on every failure.
    out = std::move(bmp);
    return true;
}

} // namespace lectorn
