#pragma once

#include <string>

namespace lectorn {

// Bytes in memory, handed between an image-request handler and the image loader.
struct TMemoryStream {
    std::string Data;
};

} // namespace lectorn
