// BMP and PNG through the platform's own readers. Sizes come from the header before any pixel
// is decoded, so pictures beyond the limits are refused without allocating them.
#pragma once

#include "platform/bitmap.h"

#include <string_view>

namespace lectorn {

enum class TCodecFormat { Bmp, Png };

// The picture's size from its header; false when the header cannot be read.
bool ReadImageSize(std::string_view bytes, TCodecFormat format, int& width, int& height);

// Decodes the whole picture: opaque 32-bit, or with alpha when the file has transparency.
// False, with the bitmap unchanged, on bad or truncated data. The caller checks the size from
// ReadImageSize against its limits first.
bool DecodeImage(std::string_view bytes, TCodecFormat format, TBitmap& out);

} // namespace lectorn
