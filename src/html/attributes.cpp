/*
 * Turns ALIGN words into numbers, searches the attributes of one tag by symbol and stores the link
 * and target of a font run. The list is walked from its front, so of two attributes with the same
 * symbol the one written first wins.
 */
#include "html/attributes.h"

#include "util/string_helpers.h"

namespace lectorn {

int AlignValue(std::u32string_view text, int fallback) {
    // The longest word here has six letters, so cutting at ten keeps every match and cannot turn a
    // longer value into one.
    const std::u32string v = LowerAscii(text.substr(0, 10));
    if (v == U"left")
        return 1;
    if (v == U"center")
        return 2;
    if (v == U"right")
        return 3;
    return fallback;
}

const TAttribute* TAttributeList::Find(Symbol symbol) const {
    for (const auto& attr : *this)
        if (attr->Sym == symbol)
            return attr.get();
    return nullptr;
}

void TUrlTarget::SetLink(const std::optional<std::u32string>& url,
                         const std::optional<std::u32string>& target) {
    if (url)
        Url = *url;
    if (target)
        Target = *target;
}

void TUrlTarget::Clear() {
    Url.clear();
    Target.clear();
}

} // namespace lectorn
