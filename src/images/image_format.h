// Picture formats, told from the first bytes of the data whatever a file is called.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lectorn {

enum TImageFormat : std::uint8_t {
    ifUnknown = 0,
    ifBmp = 1,
    ifGif87 = 2,
    ifGif89 = 3,
    ifPng = 4,
    ifJpeg = 5,
};

TImageFormat ImageFormatOf(std::string_view header);
// The format of a file's first bytes; ifUnknown when it cannot be read.
TImageFormat FileImageFormat(const std::string& fileName);

inline bool IsGifFormat(TImageFormat f) {
    return f == ifGif87 || f == ifGif89;
}

// How a picture is drawn: whole, through a mask of its lower-left pixel's colour (TRANSP), or
// through the GIF's own transparent colour.
enum class TTranspKind : std::uint8_t { Opaque = 0, CornerColor = 1, GifColor = 2 };

} // namespace lectorn
