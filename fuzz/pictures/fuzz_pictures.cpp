// Arbitrary bytes through the picture loaders as a book's file or an image-request answer
// would bring them: the header alone (layout), the whole picture, a scaled JPEG decode, and a
// mask of what decoded. Whatever decodes must stay within the picture limits.
#include "images/bmp_check.h"
#include "images/image_loaders.h"
#include "images/jpeg_decoder.h"
#include "util/limits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace lectorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto header = ReadJpegHeader(bytes))
        if (!ImageSizeAllowed(header->Width, header->Height))
            std::abort();
    BmpDataIsSound(bytes);
    for (int scale : {1, 4}) {
        if (auto picture = DecodePicture(bytes, scale)) {
            if (!ImageSizeAllowed(picture->Width(), picture->Height()))
                std::abort();
            BuildMask(*picture, false, 0);
        }
    }
    TMemoryStream stream{std::string(bytes)};
    TTranspKind kind = TTranspKind::CornerColor;
    std::unique_ptr<TBitmap> mask;
    LoadStreamWithMask(stream, kind, mask);
    return 0;
}
