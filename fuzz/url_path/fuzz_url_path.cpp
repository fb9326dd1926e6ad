// Arbitrary bytes as link and image names: turned into local and server paths, and trimmed.
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.find('\n');
    const std::string_view name = bytes.substr(0, cut);
    const std::string_view root = cut == std::string_view::npos ? "/srv" : bytes.substr(cut + 1);
    const std::string local = UrlToLocalPath(name);
    // Decoding only removes or replaces characters, never adds.
    if (local.size() > name.size())
        __builtin_trap();
    UrlToServerPath(name, root);
    TrimBlanks(name);
    return 0;
}
