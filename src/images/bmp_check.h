// What the platform's BMP reader forgives but a broken file must not show: headers that lie
// about sizes or densities, palette indices past the palette, run-length data that runs off
// the picture, colour masks without a channel, data cut short.
#pragma once

#include "platform/bitmap.h"

#include <string_view>

namespace lectorn {

// True when the BMP data is sound enough to be shown.
bool BmpDataIsSound(std::string_view bytes);

// 16-bit BMPs (5-5-5 and colour masks) decoded here: the platform's reader shifts 5-bit
// channels, so white comes out (248, 248, 248); scaling each channel to 0..255 keeps it white.
// False for other BMPs and for data BmpDataIsSound refuses.
bool DecodeBmp16(std::string_view bytes, TBitmap& out);

} // namespace lectorn
