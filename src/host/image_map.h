// A client-side image map (MAP element), found by name by the images that use it.
#pragma once

#include <string>

namespace lectorn {

class TImageMap {
public:
    virtual ~TImageMap() = default;
    std::u32string MapName;
};

} // namespace lectorn
