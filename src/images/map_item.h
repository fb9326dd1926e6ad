// A client-side image map (MAP element): its areas in the order given, each a region of the
// picture with the link it leads to (none for NOHREF).
#pragma once

#include "host/image_map.h"
#include "html/attributes.h"
#include "platform/region.h"

#include <optional>
#include <string>
#include <vector>

namespace lectorn {

class TMapItem : public TImageMap {
public:
    struct TArea {
        std::u32string Link; // empty for NOHREF
        std::u32string Target;
        TRegion Region;
    };

    // One AREA element; one with too few coordinates for its shape is dropped.
    void AddArea(const TAttributeList& attributes);
    // The link of the first area containing the point (picture coordinates); nothing when that
    // area has no link or no area contains it.
    std::optional<TUrlTarget> FindArea(int x, int y) const;

    std::vector<TArea> Areas; // MapName (TImageMap) is the NAME in upper case
};

// The numbers of a COORDS value: at most 201, split at commas, stopping at the first empty
// item; an item that is no whole number counts as 0.
std::vector<int> ParseCoords(std::u32string_view value);

} // namespace lectorn
