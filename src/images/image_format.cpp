/*
 * Recognises picture formats by their leading signature bytes; the file variant reads at most 11
 * bytes and puts them through the same test.
 */
#include "images/image_format.h"

#include "platform/files.h"

#include <fstream>

namespace lectorn {

TImageFormat ImageFormatOf(std::string_view h) {
    // Positions past the end read as 0, so a bare four-byte "GIF8" counts as ifGif87 and empty
    // data as ifUnknown.
    const auto byte = [&](std::size_t i) { return i < h.size() ? std::uint8_t(h[i]) : 0; };
    if (h.substr(0, 4) == "GIF8")
        return byte(4) == '9' ? ifGif89 : ifGif87;
    if (h.substr(0, 2) == "BM")
        return ifBmp;
    if (byte(0) == 0x89 && byte(1) == 0x50 && byte(2) == 0x4E && byte(3) == 0x47)
        return ifPng;
    if (byte(0) == 0xFF && byte(1) == 0xD8)
        return ifJpeg;
    return ifUnknown;
}

TImageFormat FileImageFormat(const std::string& fileName) {
    const auto path = FindFileIgnoringCase(fileName);
    if (!path)
        return ifUnknown;
    std::ifstream in(*path, std::ios::binary);
    char header[11] = {};
    in.read(header, sizeof header);
    return ImageFormatOf(std::string_view(header, std::size_t(in.gcount())));
}

} // namespace lectorn
