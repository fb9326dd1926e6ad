/*
 * Matches ALIGN words, finds attributes by symbol and fills or empties a run's link record.
 */
#include "html/attributes.h"

#include "util/string_helpers.h"

namespace lectorn {

std::optional<TJustify> AlignValue(std::u32string_view text) {
    // Ten characters outlast the longest accepted word, so the cut bounds the copy without letting
    // longer text match.
    const std::u32string v = LowerAscii(text.substr(0, 10));
    if (v == U"left")
        return TJustify::Left;
    if (v == U"center")
        return TJustify::Centre;
    if (v == U"right")
        return TJustify::Right;
    return std::nullopt;
}

const TAttribute* TAttributeList::Find(Symbol symbol) const {
    for (const auto& attr : *this)
        if (attr->Sym == symbol)
            return attr.get();
    return nullptr;
}

// An empty string still overwrites; NoteRef is untouched.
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
    NoteRef = false;
}

} // namespace lectorn
