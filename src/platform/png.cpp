#include "platform/qt_png.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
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

// Rows of filter byte 0 followed by R, G, B.
std::vector<unsigned char> RawRows(const QImage& rgb) {
    const int w = rgb.width(), h = rgb.height();
    const std::size_t stride = std::size_t(w) * 3 + 1;
    std::vector<unsigned char> raw(stride * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        unsigned char* row = raw.data() + stride * std::size_t(y);
        *row++ = 0;
        for (int x = 0; x < w; ++x) {
            *row++ = static_cast<unsigned char>(qRed(px[x]));
            *row++ = static_cast<unsigned char>(qGreen(px[x]));
            *row++ = static_cast<unsigned char>(qBlue(px[x]));
        }
    }
    return raw;
}

bool Deflate(const std::vector<unsigned char>& raw, std::vector<unsigned char>& out) {
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        return false;
    out.resize(deflateBound(&z, uLong(raw.size())));
    z.next_in = const_cast<unsigned char*>(raw.data());
    z.avail_in = uInt(raw.size());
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
    std::vector<unsigned char> compressed;
    if (!Deflate(RawRows(rgb), compressed))
        return false;

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, std::uint32_t(rgb.width()));
    PutBigEndian(header, std::uint32_t(rgb.height()));
    // 8 bits per sample, colour type 2 (RGB), compression, filter and interlace methods 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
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
