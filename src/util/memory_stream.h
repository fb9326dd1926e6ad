#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lectorn {

// Bytes in memory, handed between an image-request handler and the image loader.
struct TMemoryStream {
    std::string Data;
    // When set, Data may be only the picture's start (enough for its header) and this reads
    // the whole picture again whenever it is decoded: a still picture then keeps no bytes and
    // lets its pixels go beyond the budget as a picture from a file does, so that a book of
    // many pictures in a container is not held decoded whole.
    std::function<std::optional<std::string>()> ReadAgain = nullptr;
};

} // namespace lectorn
