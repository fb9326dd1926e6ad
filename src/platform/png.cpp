#include "platform/qt_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace lectorn {
namespace {

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk is length, type, data and the CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char (&type)[5], const unsigned char* data,
              std::size_t size) {
    PutBigEndian(out, std::uint32_t(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + typeAt, uInt(size + 4));
    PutBigEndian(out, std::uint32_t(crc));
}

// Rows first..last - 1 as filter byte 0 followed by R, G, B.
std::vector<unsigned char> RgbRows(const QImage& rgb, int first, int last) {
    const int w = rgb.width();
    const std::size_t stride = std::size_t(w) * 3 + 1;
    std::vector<unsigned char> raw(stride * std::size_t(last - first));
    for (int y = first; y < last; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        unsigned char* row = raw.data() + stride * std::size_t(y - first);
        *row++ = 0;
        for (int x = 0; x < w; ++x) {
            *row++ = static_cast<unsigned char>(qRed(px[x]));
            *row++ = static_cast<unsigned char>(qGreen(px[x]));
            *row++ = static_cast<unsigned char>(qBlue(px[x]));
        }
    }
    return raw;
}

// Rows of filter byte 0 followed by palette indices, when the picture has at most 256
// colours (a page of text mostly has: its greys, the link colour, the bars); the palette
// as R, G, B triples goes to palette. Empty when there are more colours.
std::vector<unsigned char> IndexedRows(const QImage& rgb, std::vector<unsigned char>& palette) {
    // Open addressing over a table four times the palette size; colours are 24-bit.
    constexpr std::uint32_t kEmpty = 0xffffffffu;
    constexpr std::size_t kSlots = 1024;
    std::uint32_t keys[kSlots];
    unsigned char values[kSlots];
    std::fill(std::begin(keys), std::end(keys), kEmpty);
    int colours = 0;
    const int w = rgb.width(), h = rgb.height();
    const std::size_t stride = std::size_t(w) + 1;
    std::vector<unsigned char> raw(stride * std::size_t(h));
    std::uint32_t lastKey = kEmpty;
    unsigned char lastIndex = 0;
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        unsigned char* row = raw.data() + stride * std::size_t(y);
        *row++ = 0;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t key = px[x] & 0xffffffu;
            if (key != lastKey) {
                std::size_t slot = (key * 2654435761u) >> 22;
                while (keys[slot] != kEmpty && keys[slot] != key)
                    slot = (slot + 1) & (kSlots - 1);
                if (keys[slot] == kEmpty) {
                    if (colours == 256)
                        return {};
                    keys[slot] = key;
                    values[slot] = static_cast<unsigned char>(colours++);
                    palette.insert(palette.end(), {static_cast<unsigned char>(key >> 16),
                                                   static_cast<unsigned char>(key >> 8),
                                                   static_cast<unsigned char>(key)});
                }
                lastKey = key;
                lastIndex = values[slot];
            }
            *row++ = lastIndex;
        }
    }
    return raw;
}

// Deflates bytes at the fastest level, as one zlib stream.
bool Deflate(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& out) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&z, uLong(bytes.size())));
    z.next_in = const_cast<unsigned char*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

} // namespace

bool SavePng(const QImage& image, const std::string& path) {
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<unsigned char> palette;
    const std::vector<unsigned char> rows = IndexedRows(rgb, palette);
    const bool indexed = !rows.empty();
    std::vector<unsigned char> compressed;
    // A call each: one call on `indexed ? rows : RgbRows(...)` would deflate a copy of rows.
    const bool deflated =
        indexed ? Deflate(rows, compressed) : Deflate(RgbRows(rgb, 0, rgb.height()), compressed);
    if (!deflated)
        return false;

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, std::uint32_t(rgb.width()));
    PutBigEndian(header, std::uint32_t(rgb.height()));
    // 8 bits per sample, colour type 3 (palette) or 2 (RGB); compression, filter and
    // interlace methods 0.
    header.insert(header.end(), {8, static_cast<unsigned char>(indexed ? 3 : 2), 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
    if (indexed)
        PutChunk(file, "PLTE", palette.data(), palette.size());
    PutChunk(file, "IDAT", compressed.data(), compressed.size());
    PutChunk(file, "IEND", nullptr, 0);

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"),
                                                              std::fclose);
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
    return written && std::fflush(out.get()) == 0;
}

} // namespace lectorn
