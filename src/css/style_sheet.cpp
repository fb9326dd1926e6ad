/*
 * Holds the rules of the added sheets and works out the cascade for one element. Add parses a
 * sheet, stores each rule's normal and important values, and makes one entry per selector, which
 * Index files under a key of its last compound. StyleOf collects the entries whose key the element
 * has, matches them in full, sorts the matches from weakest to strongest and merges their values
 * in that order, so that later ones win.
 */
#include "css/style_sheet.h"

#include <algorithm>

namespace lectorn {

void TStyleSheet::Add(std::u32string_view sheet) {
    for (auto& text : ParseCssRules(sheet)) {
        auto selectors = ParseSelectorList(text.Prelude);
        if (!selectors)
            continue;
        TRule rule;
        for (const auto& d : text.Declarations)
            (d.Important ? rule.Important : rule.Normal).Apply(d);
        // A rule that sets nothing is dropped before its selectors are recorded, so it leaves no
        // mark on the flags and name sets.
        rule.HasImportant = !rule.Important.Empty();
        if (rule.Normal.Empty() && !rule.HasImportant)
            continue;
        const int index = int(FRules.size());
        FRules.push_back(std::move(rule));
        for (auto& s : *selectors) {
            FUsesAttributes |= s.UsesAttributes;
            FUsesSiblings |= s.UsesSiblings;
            FUsesPlace |= s.UsesPlace;
            // Names are taken from all compounds, not just the last: in ".note p" the class of an
            // ancestor decides the match.
            for (const TCssCompound& part : s.Parts) {
                if (!part.Id.empty())
                    FIds.insert(part.Id);
                FClasses.insert(part.Classes.begin(), part.Classes.end());
                for (const auto& a : part.Attributes)
                    FAttributes.insert(a.Name);
            }
            // The selector is moved away here, so its flags and parts must be read before this.
            FEntries.push_back(TEntry{std::move(s), index, index});
            Index(int(FEntries.size()) - 1);
        }
    }
}

// One key per entry is enough, as a matching element must have it: "p.note" goes under note alone.
// Parts must not be empty.
void TStyleSheet::Index(int entry) {
    const TCssCompound& last = FEntries[std::size_t(entry)].Selector.Parts.back();
    if (!last.Id.empty())
        FById[last.Id].push_back(entry);
    else if (!last.Classes.empty())
        FByClass[last.Classes.front()].push_back(entry);
    else if (!last.Tag.empty())
        FByTag[last.Tag].push_back(entry);
    else
        FUniversal.push_back(entry);
}

std::vector<std::u32string> TStyleSheet::Tags() const {
    std::vector<std::u32string> tags;
    for (const auto& [tag, entries] : FByTag)
        tags.push_back(tag);
    return tags;
}

bool TStyleSheet::StyleOf(std::span<const TCssElement> path, const TCssInlineStyle* inlineStyle,
                          TCssStyle& style) const {
    if (path.empty())
        return false;
    const TCssElement& e = path.back();
    // The scratch lists are shared by all calls on this sheet, so two calls must not overlap.
    std::vector<int>& candidates = FCandidates;
    candidates.clear();
    auto gather = [&](const TIndex& map, std::u32string_view key) {
        if (key.empty() || map.empty())
            return;
        if (auto it = map.find(key); it != map.end())
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    };
    gather(FById, e.Id);
    for (const auto& c : e.Classes)
        gather(FByClass, c);
    gather(FByTag, e.Tag);
    candidates.insert(candidates.end(), FUniversal.begin(), FUniversal.end());
    if (candidates.empty() && !inlineStyle)
        return false;

    std::vector<const TEntry*>& matched = FMatched;
    matched.clear();
    for (int i : candidates) {
        const TEntry& entry = FEntries[std::size_t(i)];
        if (entry.Selector.Matches(path))
            matched.push_back(&entry);
    }
    // An element of two classes may find one entry twice; once is enough.
    std::sort(matched.begin(), matched.end(), [](const TEntry* a, const TEntry* b) {
        if (a->Selector.Specificity != b->Selector.Specificity)
            return a->Selector.Specificity < b->Selector.Specificity;
        if (a->Order != b->Order)
            return a->Order < b->Order;
        // Puts repeats of one entry side by side, as std::unique removes only neighbours.
        return a < b;
    });
    matched.erase(std::unique(matched.begin(), matched.end()), matched.end());
    if (matched.empty() && !inlineStyle)
        return false;

    // Normal values of all matches go first, then the inline ones, then important ones in the same
    // order. An important value from "p" (1) therefore beats a normal one from "#x" (10000).
    for (const TEntry* m : matched)
        style.Merge(FRules[std::size_t(m->Rule)].Normal);
    if (inlineStyle)
        style.Merge(inlineStyle->Normal);
    for (const TEntry* m : matched)
        if (FRules[std::size_t(m->Rule)].HasImportant)
            style.Merge(FRules[std::size_t(m->Rule)].Important);
    if (inlineStyle)
        style.Merge(inlineStyle->Important);
    return !style.Empty();
}

} // namespace lectorn
