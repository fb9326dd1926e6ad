// The selectors a book's style sheet may use: type, ".class", "#id", "*", attribute tests
// ("[a]", "[a=v]", "[a~=v]", "[a|=v]", "[a^=v]", "[a$=v]", "[a*=v]", "[ns|a...]"),
// ":first-child", ":last-child" and their compounds, joined by the descendant, child, next
// sibling and later sibling combinators.
#pragma once

#include "css/css_parser.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

// An attribute as written in the markup: a prefixed one keeps its prefix ("EPUB:TYPE").
struct TCssAttribute {
    std::u32string Name; // upper case
    std::u32string Value;
};

// An element as selectors see it.
struct TCssElement {
    std::u32string_view Tag; // upper case; the caller keeps the text
    std::u32string Id;
    std::vector<std::u32string> Classes;
    // Held only when a selector tests attributes.
    std::vector<TCssAttribute> Attributes;
    // Its place among its parent's elements, 0 for the first; -1 when not known.
    int Index = -1;
    // Known to be its parent's last element. A reader that streams the markup never knows
    // it when the element starts, and leaves it false.
    bool Last = false;
    // The elements before it in its parent, the nearest last (the caller keeps them); held
    // only when a selector has a sibling combinator, and may be the last of many only.
    std::span<const TCssElement> Preceding;
};

struct TCssAttributeTest {
    enum class TOp : std::uint8_t { Exists, Equals, Word, DashPrefix, Prefix, Suffix, Contains };
    std::u32string Name; // upper case, "PREFIX:NAME" for a namespaced one
    TOp Op = TOp::Exists;
    std::u32string Value;
    bool Matches(const TCssElement& e) const;
};

struct TCssCompound {
    std::u32string Tag; // upper case; empty for any
    std::u32string Id;
    std::vector<std::u32string> Classes;
    std::vector<TCssAttributeTest> Attributes;
    bool FirstChild = false;
    bool LastChild = false;
    bool Matches(const TCssElement& e) const;
};

enum class TCssCombinator : std::uint8_t { Descendant, Child, Next, Subsequent };

struct TCssSelector {
    std::vector<TCssCompound> Parts;         // left to right
    std::vector<TCssCombinator> Combinators; // between Parts[i] and Parts[i + 1]
    int Specificity = 0;                     // ids, classes and types, a hundred apart
    // What the elements must hold for it: their attributes, their places, their siblings.
    bool UsesAttributes = false;
    bool UsesPlace = false;
    bool UsesSiblings = false;
    // path: the open elements, the root first and the element to match last.
    bool Matches(std::span<const TCssElement> path) const;
};

// The comma-separated selector list of a rule; nothing when one of them is not understood
// (the whole rule is then dropped).
std::optional<std::vector<TCssSelector>>
ParseSelectorList(const std::vector<TCssComponent>& prelude);

} // namespace lectorn
