/*
 * Turns AREA attributes into clickable regions and finds the link under a point. AddArea has
 * ParseCoords split the coordinate list, builds a region from it and appends an entry to Areas.
 * FindArea searches that vector from the front, so the order of AddArea calls decides which of two
 * overlapping areas answers.
 */
#include "images/map_item.h"

#include "util/string_helpers.h"

namespace lectorn {

std::vector<int> ParseCoords(std::u32string_view value) {
    std::vector<int> numbers;
    std::size_t at = 0;
    while (numbers.size() < 201 && at <= value.size()) {
        const std::size_t comma = value.find(U',', at);
        std::u32string_view item = value.substr(
            at, comma == std::u32string_view::npos ? std::u32string_view::npos : comma - at);
        item = item.substr(0, 20);
        while (!item.empty() && item.back() == U' ')
            item.remove_suffix(1);
        // An item of spaces alone ends the list too: "5, ,7" gives just 5.
        if (item.empty())
            break;
        std::size_t lead = 0;
        while (lead < item.size() && item[lead] == U' ')
            ++lead;
        int n = 0;
        // The 0 keeps later numbers in their places: "10,x,30" gives 10, 0, 30.
        numbers.push_back(StrToInt(item.substr(lead), n) ? n : 0);
        if (comma == std::u32string_view::npos)
            break;
        at = comma + 1;
    }
    return numbers;
}

void TMapItem::AddArea(const TAttributeList& attributes) {
    std::u32string link, target, shape;
    std::vector<int> c;
    for (const auto& a : attributes) {
        switch (a->Sym) {
        case symHREF:
            link = a->Text;
            break;
        case symNOHREF:
            link.clear();
            break;
        case symTARGET:
            target = a->Text;
            break;
        case symSHAPE:
            // Four letters match both "circle" and "CIRC"; a missing or unknown shape becomes a
            // rectangle.
            shape = LowerAscii(a->Text.substr(0, 4));
            break;
        case symCOORDS:
            c = ParseCoords(a->Text);
            break;
        default:
            break;
        }
    }
    TRegion region;
    if (shape == U"circ") {
        if (c.size() < 3)
            return;
        // Centre 50,40 with radius 10 gives 40, 30, 61, 51.
        region = TRegion::Ellipse(c[0] - c[2], c[1] - c[2], c[0] + c[2] + 1, c[1] + c[2] + 1);
    } else if (shape == U"poly") {
        if (c.size() < 6)
            return;
        std::vector<TPoint> points;
        // An odd last number is ignored: seven numbers make three points.
        for (std::size_t i = 0; i + 1 < c.size(); i += 2)
            points.push_back({c[i], c[i + 1]});
        region = TRegion::Polygon(points);
    } else {
        if (c.size() < 4)
            return;
        region = TRegion::Rectangle(c[0], c[1], c[2] + 1, c[3] + 1);
    }
    Areas.push_back({std::move(link), std::move(target), std::move(region)});
}

std::optional<TUrlTarget> TMapItem::FindArea(int x, int y) const {
    for (const TArea& area : Areas) {
        if (!area.Region.Contains(x, y))
            continue;
        // Stopping here lets a NOHREF area cut a hole in a larger area listed after it.
        if (area.Link.empty())
            return std::nullopt;
        TUrlTarget link;
        link.Url = area.Link;
        link.Target = area.Target;
        return link;
    }
    return std::nullopt;
}

} // namespace lectorn
