#include "app/link_status.h"

#include "app/main_window.h"
#include "util/url_path.h"

#include <algorithm>
#include <cctype>

namespace lectorn {
namespace {

// Characters looked at between a target and a heading after it: an anchor stands a few
// blank lines before its heading, never a page.
constexpr int kMostBeforeHeading = 256;

bool NothingToReadBetween(ThtmlQuen& viewer, int from, int to) {
    if (to - from > kMostBeforeHeading)
        return false;
    const std::u32string between = viewer.TextOf(from, to);
    return std::all_of(between.begin(), between.end(),
                       [](char32_t c) { return c < 0x80 && !std::isalnum(int(c)); });
}

} // namespace

std::string LinkStatusText(ThtmlQuen& viewer, const std::vector<THeading>& headings,
                           const std::string& src) {
    const TAnchoredName named = SplitAnchor(src);
    if (named.Anchor.empty())
        return src;
    // Inside the book: an anchor of its own, or one of the file shown.
    if (!LinkScheme(src).empty() ||
        (!named.File.empty() && viewer.ExpandSourceName(named.File) != viewer.CurrentFileName()))
        return src;
    const std::optional<int> target = viewer.AnchorIndex(named.Anchor);
    if (!target)
        return src;
    const THeading* after = nullptr;
    const THeading* under = nullptr;
    for (const THeading& h : headings) {
        if (h.Index >= *target && (!after || h.Index < after->Index))
            after = &h;
        if (h.Index <= *target && (!under || h.Index > under->Index))
            under = &h;
    }
    if (after && NothingToReadBetween(viewer, *target, after->Index))
        return after->Text;
    return under ? under->Text : src;
}

} // namespace lectorn
