// The selectors a book's style sheet may use: type, ".class", "#id", "*" and their compounds,
// joined by the descendant and child combinators.
#pragma once

#include "css/css_parser.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

// An element as selectors see it.
struct TCssElement {
    std::u32string_view Tag; // upper case; the caller keeps the text
    std::u32string Id;
    std::vector<std::u32string> Classes;
};

struct TCssCompound {
    std::u32string Tag; // upper case; empty for any
    std::u32string Id;
    std::vector<std::u32string> Classes;
    bool Matches(const TCssElement& e) const;
};

enum class TCssCombinator { Descendant, Child };

struct TCssSelector {
    std::vector<TCssCompound> Parts;         // left to right
    std::vector<TCssCombinator> Combinators; // between Parts[i] and Parts[i + 1]
    int Specificity = 0;                     // ids, classes and types, a hundred apart
    // path: the open elements, the root first and the element to match last.
    bool Matches(std::span<const TCssElement> path) const;
};

// The comma-separated selector list of a rule; nothing when one of them is not understood
// (the whole rule is then dropped).
std::optional<std::vector<TCssSelector>>
ParseSelectorList(const std::vector<TCssComponent>& prelude);

} // namespace lectorn
