// Small pictures written for a test into a temporary folder of its own.
#pragma once

#include "platform/colors.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
