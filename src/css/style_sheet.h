// A book's style sheets: the rules of every sheet added, in order, and the cascade that
// gives one element its style by importance, specificity and order.
#pragma once

#include "css/css_style.h"
#include "css/selector.h"

#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lectorn {

// A STYLE attribute, read: what its normal and its important declarations set.
struct TCssInlineStyle {
    TCssStyle Normal;
    TCssStyle Important;
    explicit TCssInlineStyle(const std::vector<TCssDeclaration>& declarations = {}) {
        for (const auto& d : declarations)
            (d.Important ? Important : Normal).Apply(d);
    }
    bool Empty() const { return Normal.Empty() && Important.Empty(); }
};

class TStyleSheet {
public:
    // Adds the rules of a sheet after those already held.
    void Add(std::u32string_view sheet);
    bool Empty() const { return FEntries.empty(); }
    std::size_t RuleCount() const { return FRules.size(); }
    // Whether a selector names the id or class: an element's others change no match.
    bool MentionsId(std::u32string_view id) const { return FIds.find(id) != FIds.end(); }
    bool MentionsClass(std::u32string_view c) const { return FClasses.find(c) != FClasses.end(); }
    // Whether a selector ends in the tag (upper case); whether one ends in any element.
    bool NamesTag(std::u32string_view tag) const { return FByTag.find(tag) != FByTag.end(); }
    bool NamesAnyElement() const { return !FUniversal.empty(); }
    // Whether a selector tests attributes; siblings; attributes, siblings or places (an
    // element's style then depends on more than its ancestors' tags, ids and classes).
    bool UsesAttributes() const { return FUsesAttributes; }
    bool UsesSiblings() const { return FUsesSiblings; }
    bool UsesStructure() const { return FUsesAttributes || FUsesSiblings || FUsesPlace; }
    // Whether an attribute selector tests the attribute (upper case, "EPUB:TYPE").
    bool TestsAttribute(std::u32string_view name) const {
        return FAttributes.find(name) != FAttributes.end();
    }
    // The tags the selectors name last (upper case).
    std::vector<std::u32string> Tags() const;

    // The style of the last element of path (the root first): the sheet's rules, then the
    // element's own STYLE declarations (inlineStyle, may be null), important ones last.
    TCssStyle StyleOf(std::span<const TCssElement> path,
                      const std::vector<TCssDeclaration>* inlineStyle) const {
        TCssStyle style;
        const TCssInlineStyle read =
            inlineStyle ? TCssInlineStyle(*inlineStyle) : TCssInlineStyle();
        StyleOf(path, inlineStyle ? &read : nullptr, style);
        return style;
    }
    // The same into style, which is left alone and false returned when nothing applies
    // (most elements of a book: that must cost little).
    bool StyleOf(std::span<const TCssElement> path, const TCssInlineStyle* inlineStyle,
                 TCssStyle& style) const;

private:
    struct TRule {
        TCssStyle Normal;
        TCssStyle Important;
        bool HasImportant = false;
    };
    struct TEntry {
        TCssSelector Selector;
        int Rule;
        int Order; // selectors of one rule share the rule's order
    };
    void Index(int entry);

    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view s) const {
            return std::hash<std::u32string_view>()(s);
        }
    };
    using TIndex = std::unordered_map<std::u32string, std::vector<int>, THash, std::equal_to<>>;

    std::vector<TRule> FRules;
    std::vector<TEntry> FEntries;
    // Entries by what their last compound needs: an id, a class, a type, or nothing.
    TIndex FById, FByClass, FByTag;
    std::vector<int> FUniversal;
    std::unordered_set<std::u32string, THash, std::equal_to<>> FIds, FClasses, FAttributes;
    bool FUsesAttributes = false, FUsesSiblings = false, FUsesPlace = false;
    // Scratch lists of StyleOf, kept to spare an allocation per element.
    mutable std::vector<int> FCandidates;
    mutable std::vector<const TEntry*> FMatched;
};

} // namespace lectorn
