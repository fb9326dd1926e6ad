// Small pictures written for a test into a temporary folder of its own.
#pragma once

#include "platform/colors.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace lectorn::test {

// A 24-bit BMP whose pixel (x, y) (y from the top) has colour(x, y).
inline std::string BmpBytes(int w, int h, const std::function<TColor(int, int)>& colour) {
    // BMP rows are padded to a multiple of 4 bytes: w = 3 needs 9 and takes 12.
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + std::uint32_t(rowBytes * h);
    std::string b(size, '\0');
    // Stores the low n bytes of v, lowest first, as BMP header fields need.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + std::size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(w), 4);
    put(22, std::uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, std::uint32_t(rowBytes * h), 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A positive height in the header means rows run bottom-up, so file row 0 is picture
            // row h - 1.
            const TColor c = colour(x, h - 1 - y);
            const std::size_t at = 54 + std::size_t(y * rowBytes + 3 * x);
            b[at] = char(GetBValue(c)), b[at + 1] = char(GetGValue(c)),
            b[at + 2] = char(GetRValue(c));
        }
    return b;
}

// The CRC a PNG chunk ends with, over its type and data.
inline std::uint32_t PngCrc(std::string_view typeAndData) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : typeAndData) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

inline std::string BigEndian32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG chunk whose length field says `declared` (its data's own length when negative).
inline std::string PngChunk(const std::string& type, const std::string& data,
                            long long declared = -1) {
    return BigEndian32(std::uint32_t(declared < 0 ? (long long)data.size() : declared)) + type +
           data + BigEndian32(PngCrc(type + data));
}

// A 10 x 10 8-bit grey PNG whose pixel (x, y) is 25x + 3y, in one stored (uncompressed)
// deflate block; `before` and `after` are chunks put before the IDAT and before the IEND.
inline std::string GreyPng(const std::string& before = {}, const std::string& after = {}) {
    std::string raw;
    for (int y = 0; y < 10; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < 10; ++x)
            raw += char(25 * x + 3 * y);
    }
    std::uint32_t a = 1, b = 0;
    for (const char c : raw)
        a = (a + std::uint8_t(c)) % 65521, b = (b + a) % 65521;
    const auto n = std::uint16_t(raw.size());
    const std::string zlib = std::string("\x78\x01\x01", 3) + char(n) + char(n >> 8) + char(~n) +
                             char(~n >> 8) + raw + BigEndian32(b << 16 | a);
    const std::string header = BigEndian32(10) + BigEndian32(10) + std::string("\x08\0\0\0\0", 5);
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + before + PngChunk("IDAT", zlib) +
           after + PngChunk("IEND", "");
}

class TTempFolder {
public:
    TTempFolder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "lectorn-images-XXXXXX").string();
        // mkdtemp replaces the X characters inside name itself, so it needs a writable buffer;
        // Path copies the result before name goes away.
        Path = mkdtemp(name.data());
    }
    ~TTempFolder() { std::filesystem::remove_all(Path); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const auto p = Path / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::filesystem::path Path;
};

} // namespace lectorn::test
