#include "images/png_check.h"

#include <cstddef>
#include <cstdint>

namespace lectorn {
namespace {

// The format's own bound on a chunk's length.
constexpr std::uint32_t kMaxPngChunkLength = 0x7FFFFFFFu;
constexpr std::size_t kSignatureBytes = 8;
// A chunk's length and type before its data, and its CRC after it.
constexpr std::size_t kChunkHeadBytes = 8;
constexpr std::size_t kChunkCrcBytes = 4;

std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

} // namespace

bool PngChunksAreSound(std::string_view bytes, TPngWalk walk) {
    std::size_t at = kSignatureBytes;
    while (at <= bytes.size() && bytes.size() - at >= kChunkHeadBytes) {
        const std::uint32_t length = BigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        // A header read stops at the first IDAT's length and type, and the data read for it
        // may be the file's start only: the pixel data may run past it.
        if (walk == TPngWalk::Header && type == "IDAT")
            break;
        if (length > kMaxPngChunkLength || length > bytes.size() - at - kChunkHeadBytes)
            return false;
        if (type == "IEND")
            break;
        at += kChunkHeadBytes + length + kChunkCrcBytes;
    }
    return true;
}

} // namespace lectorn
