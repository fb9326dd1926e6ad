// The attributes of one tag and the link record of a font run.
#pragma once

#include "html/presentation.h"
#include "html/symbols.h"
#include "util/free_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace lectorn {

class TAttribute {
public:
    TAttribute(Symbol symbol, int intValue, std::u32string text)
        : Sym(symbol), IntValue(intValue), Text(std::move(text)) {}

    Symbol Sym;
    // The number of a numeric or quoted value, 0 when it is not a number; for an attribute
    // without "=", 1 for BORDER and 0 for all others.
    int IntValue;
    // The value as read; empty when there is none.
    std::u32string Text;
};

// In the order written, duplicates kept.
class TAttributeList : public TFreeList<TAttribute> {
public:
    // The first attribute with that symbol, or null.
    const TAttribute* Find(Symbol symbol) const;
};

// An ALIGN value in any case ("left", "center", "right"); nothing for any other.
std::optional<TJustify> AlignValue(std::u32string_view text);

class TUrlTarget {
public:
    // An absent argument leaves its field unchanged.
    void SetLink(const std::optional<std::u32string>& url,
                 const std::optional<std::u32string>& target);
    void Clear();

    std::u32string Url;
    std::u32string Target;
    // The link's element marks it as a reference to a note (epub:type or role).
    bool NoteRef = false;
};

} // namespace lectorn
