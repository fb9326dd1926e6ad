/*
 * Reads the selector part of a rule and tests selectors against an element and its ancestors.
 * Parsing goes left to right: the list is split at commas, and each piece becomes compounds with a
 * combinator between neighbours and a specificity. Matching goes right to left, from the element
 * itself up through its ancestors, and backs up when a chosen ancestor does not work out. Anything
 * not understood makes the whole list fail.
 */
#include "css/selector.h"

#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {
namespace {

using T = TCssTokenType;

// Also bounds how deep MatchFrom recurses, as each level handles one compound.
constexpr std::size_t kMaxCompounds = 32;
// Matching a selector against a path tries at most this many ancestor pairings, so that a
// sheet written to be slow cannot stall a book.
constexpr int kMatchBudget = 4096;

// Tests Parts[part] against path[element], then looks for the parts to its left among the
// ancestors. The budget is shared by all branches of one match, and once it is spent the answer is
// no match.
bool MatchFrom(const TCssSelector& s, int part, std::span<const TCssElement> path, int element,
               int& budget) {
    if (--budget < 0)
        return false;
    if (!s.Parts[std::size_t(part)].Matches(path[std::size_t(element)]))
        return false;
    if (part == 0)
        return true;
    const TCssCombinator c = s.Combinators[std::size_t(part - 1)];
    if (c == TCssCombinator::Child)
        return element > 0 && MatchFrom(s, part - 1, path, element - 1, budget);
    // A descendant combinator may need a farther ancestor than the nearest fitting one. For "A > B
    // C", an inner B whose parent is not A fails, and the loop goes on to an outer B.
    for (int k = element - 1; k >= 0; --k)
        if (MatchFrom(s, part - 1, path, k, budget))
            return true;
    return false;
}

bool ParseOne(const std::vector<TCssComponent>& prelude, std::size_t begin, std::size_t end,
              TCssSelector& s) {
    TCssCompound current;
    bool inCompound = false;
    std::optional<TCssCombinator> pendingCombinator;
    int ids = 0, classes = 0, types = 0;
    // Ends the compound being built, if there is one. No combinator is stored before the first
    // part, so Combinators stays one shorter than Parts. In "a > b" the space closes a, ">" sets
    // Child, the second space does nothing, and b is stored with Child.
    auto close = [&] {
        if (!inCompound)
            return;
        if (!s.Parts.empty())
            s.Combinators.push_back(pendingCombinator.value_or(TCssCombinator::Descendant));
        s.Parts.push_back(std::move(current));
        current = TCssCompound();
        inCompound = false;
        pendingCombinator.reset();
    };
    for (std::size_t i = begin; i < end; ++i) {
        const TCssToken& t = prelude[i].Token;
        if (t.Type == T::Whitespace) {
            close();
            continue;
        }
        if (t.IsDelim(U'>')) {
            close();
            // Refuses a ">" with nothing on its left and two of them in a row.
            if (s.Parts.empty() || pendingCombinator)
                return false;
            pendingCombinator = TCssCombinator::Child;
            continue;
        }
        if (t.Type == T::Ident || t.IsDelim(U'*')) {
            // A type or "*" only starts a compound.
            if (inCompound)
                return false;
            if (t.Type == T::Ident) {
                current.Tag = UpperAscii(t.Text);
                ++types;
            }
            inCompound = true;
        } else if (t.Type == T::Hash && t.IdHash) {
            current.Id = t.Text;
            ++ids;
            inCompound = true;
        } else if (t.IsDelim(U'.') && i + 1 < end && prelude[i + 1].Token.Type == T::Ident) {
            current.Classes.push_back(prelude[++i].Token.Text);
            ++classes;
            inCompound = true;
        } else {
            return false; // pseudo-classes, attribute selectors, sibling combinators
        }
        if (s.Parts.size() >= kMaxCompounds)
            return false;
    }
    close();
    // An empty piece, as in "a,,b", or a ">" at the end leaves nothing to match.
    if (s.Parts.empty() || pendingCombinator)
        return false;
    // Capping each count at 99 keeps it from spilling into the next rank: "#a .b p" gives 10101,
    // and a hundred classes still weigh less than one id.
    s.Specificity = std::min(ids, 99) * 10000 + std::min(classes, 99) * 100 + std::min(types, 99);
    return true;
}

} // namespace

// An empty field asks for nothing, so "*" fits every element. Each class listed must be present;
// the element may have others.
bool TCssCompound::Matches(const TCssElement& e) const {
    if (!Tag.empty() && Tag != e.Tag)
        return false;
    if (!Id.empty() && Id != e.Id)
        return false;
    for (const auto& c : Classes)
        if (std::find(e.Classes.begin(), e.Classes.end(), c) == e.Classes.end())
            return false;
    return true;
}

bool TCssSelector::Matches(std::span<const TCssElement> path) const {
    if (path.empty() || Parts.empty())
        return false;
    int budget = kMatchBudget;
    return MatchFrom(*this, int(Parts.size()) - 1, path, int(path.size()) - 1, budget);
}

std::optional<std::vector<TCssSelector>>
ParseSelectorList(const std::vector<TCssComponent>& prelude) {
    std::vector<TCssSelector> list;
    std::size_t begin = 0;
    // Runs one step past the end so that the last selector, which no comma follows, is parsed too.
    for (std::size_t i = 0; i <= prelude.size(); ++i) {
        if (i < prelude.size() && prelude[i].Token.Type != T::Comma)
            continue;
        TCssSelector s;
        if (!ParseOne(prelude, begin, i, s))
            return std::nullopt;
        list.push_back(std::move(s));
        begin = i + 1;
    }
    return list;
}

} // namespace lectorn
