#include "html/attributes.h"

namespace lectorn {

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
