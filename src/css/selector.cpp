/*
 * Turns a rule's parsed prelude into selectors and tests them against the path of an element.
 * ParseSelectorList cuts the prelude at its commas, and ParseOne reads each piece from left to
 * right into compounds and combinators, with the specificity and the flags for what elements must
 * hold. Matching runs the other way: TCssSelector::Matches starts with the last compound on the
 * last element, and MatchFrom steps left through the combinators to ancestors and earlier
 * siblings.
 */
#include "css/selector.h"

#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {
namespace {

using T = TCssTokenType;

constexpr std::size_t kMaxCompounds = 32;
// Matching a selector against a path tries at most this many ancestor pairings, so that a
// sheet written to be slow cannot stall a book.
constexpr int kMatchBudget = 4096;

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f';
}

// Whether the blank-separated list holds the word.
bool HasWord(std::u32string_view list, std::u32string_view word) {
    // An empty word must be refused here: in a list that ends in blanks, such as "a ", the loop's
    // last pass compares an empty piece, which would equal it.
    if (word.empty() || std::any_of(word.begin(), word.end(), IsBlank))
        return false;
    for (std::size_t i = 0; i < list.size();) {
        while (i < list.size() && IsBlank(list[i]))
            ++i;
        std::size_t j = i;
        while (j < list.size() && !IsBlank(list[j]))
            ++j;
        if (list.substr(i, j - i) == word)
            return true;
        i = j;
    }
    return false;
}

// The subject is path[element], or the sibling of it at sibling in its Preceding.
bool MatchFrom(const TCssSelector& s, int part, std::span<const TCssElement> path, int element,
               int sibling, int& budget) {
    // The budget is shared by the whole recursion, one unit a call. Once it is spent every pending
    // branch fails too, so the selector counts as not matching.
    if (--budget < 0)
        return false;
    // A sibling of -1 means path[element] itself. Otherwise the subject is at.Preceding[sibling],
    // and the elements before it are the first sibling entries of the same list, so indexes into
    // before also serve for at.Preceding.
    const TCssElement& at = path[std::size_t(element)];
    const std::span<const TCssElement> before =
        sibling < 0 ? at.Preceding : at.Preceding.first(std::size_t(sibling));
    if (!s.Parts[std::size_t(part)].Matches(sibling < 0 ? at : at.Preceding[std::size_t(sibling)]))
        return false;
    if (part == 0)
        return true;
    // Combinators[part - 1] joins this compound to the one on its left. A sibling has the same
    // parent as path[element], so Child and Descendant go on from element - 1 in both cases.
    switch (s.Combinators[std::size_t(part - 1)]) {
    case TCssCombinator::Child:
        return element > 0 && MatchFrom(s, part - 1, path, element - 1, -1, budget);
    case TCssCombinator::Descendant:
        // The nearest ancestor is tried first, but a failure further left moves on to the next
        // one: for "a > b c" the closest b may not be a child of a while an outer b is.
        for (int k = element - 1; k >= 0; --k)
            if (MatchFrom(s, part - 1, path, k, -1, budget))
                return true;
        return false;
    case TCssCombinator::Next:
        return !before.empty() &&
               MatchFrom(s, part - 1, path, element, int(before.size()) - 1, budget);
    case TCssCombinator::Subsequent:
        for (int k = int(before.size()) - 1; k >= 0; --k)
            if (MatchFrom(s, part - 1, path, element, k, budget))
                return true;
        return false;
    }
    return false;
}

// "[name]", "[ns|name op value]" from the bracket's contents; false when not understood.
bool ParseAttributeTest(const std::vector<TCssComponent>& in, TCssAttributeTest& test) {
    // Blanks are dropped first, so "[ a = v ]" reads as "[a=v]". The pointers refer into in and
    // hold only while it is unchanged.
    std::vector<const TCssToken*> t;
    for (const auto& c : in)
        if (c.Token.Type != T::Whitespace) {
            if (c.IsBlock())
                return false;
            t.push_back(&c.Token);
        }
    std::size_t i = 0;
    auto delim = [&](char32_t c) { return i < t.size() && t[i]->IsDelim(c); };
    // A prefix names the attribute as the markup writes it ("epub|type" is "epub:type");
    // "*|" and "|" name it without one.
    std::u32string prefix;
    if (delim(U'*') || delim(U'|')) {
        if (delim(U'*'))
            ++i;
        if (!delim(U'|'))
            return false;
        ++i;
    } else if (i + 2 < t.size() && t[i]->Type == T::Ident && t[i + 1]->IsDelim(U'|') &&
               t[i + 2]->Type == T::Ident) {
        prefix = UpperAscii(t[i]->Text) + U":";
        i += 2;
    }
    if (i >= t.size() || t[i]->Type != T::Ident)
        return false;
    test.Name = prefix + UpperAscii(t[i++]->Text);
    if (i == t.size()) {
        test.Op = TCssAttributeTest::TOp::Exists;
        return true;
    }
    using O = TCssAttributeTest::TOp;
    if (delim(U'=')) {
        test.Op = O::Equals;
    } else {
        static constexpr std::pair<char32_t, O> kOps[] = {{U'~', O::Word},
                                                          {U'|', O::DashPrefix},
                                                          {U'^', O::Prefix},
                                                          {U'$', O::Suffix},
                                                          {U'*', O::Contains}};
        // These operators arrive as two delimiters, so the first one picks the operation and an
        // "=" must come next.
        const auto op = std::find_if(std::begin(kOps), std::end(kOps),
                                     [&](const auto& o) { return delim(o.first); });
        if (op == std::end(kOps))
            return false;
        test.Op = op->second;
        ++i;
        if (!delim(U'='))
            return false;
    }
    ++i;
    // Exactly one token may be left, a name or a string; "[a=v i]" and "[a=1]" are refused.
    if (i + 1 != t.size() || (t[i]->Type != T::Ident && t[i]->Type != T::String))
        return false;
    test.Value = t[i]->Text;
    return true;
}

bool ParseOne(const std::vector<TCssComponent>& prelude, std::size_t begin, std::size_t end,
              TCssSelector& s) {
    TCssCompound current;
    bool inCompound = false;
    std::optional<TCssCombinator> pendingCombinator;
    int ids = 0, classes = 0, types = 0;
    // Ends the open compound and links it to the one before, by the pending combinator or else as
    // a descendant. With no compound open it does nothing, so the blanks around ">" in "a > b"
    // leave the pending Child in place for b.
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
        if (t.IsDelim(U'>') || t.IsDelim(U'+') || t.IsDelim(U'~')) {
            close();
            // Refuses a combinator with nothing on its left ("> a") and two in a row ("a > > b").
            if (s.Parts.empty() || pendingCombinator)
                return false;
            pendingCombinator = t.IsDelim(U'>')   ? TCssCombinator::Child
                                : t.IsDelim(U'+') ? TCssCombinator::Next
                                                  : TCssCombinator::Subsequent;
            s.UsesSiblings |= !t.IsDelim(U'>');
            continue;
        }
        if (t.Type == T::Ident || t.IsDelim(U'*')) {
            // A type or "*" only starts a compound.
            if (inCompound)
                return false;
            // "*" leaves Tag empty, which matches any element, and adds nothing to the
            // specificity.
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
        } else if (t.Type == T::OpenSquare) {
            // The test is filled in place inside the compound; on failure the whole selector is
            // given up, so a half-read test is not used.
            if (!ParseAttributeTest(prelude[i].Children, current.Attributes.emplace_back()))
                return false;
            s.UsesAttributes = true;
            ++classes;
            inCompound = true;
        } else if (t.Type == T::Colon && i + 1 < end && prelude[i + 1].Token.Type == T::Ident) {
            // Only a plain name after a single colon gets here. "::before" has a second colon and
            // ":nth-child(2)" a function token, so both end in the refusal below.
            const std::u32string& name = prelude[++i].Token.Text;
            if (EqualsIgnoringAsciiCase(name, U"first-child"))
                current.FirstChild = true;
            else if (EqualsIgnoringAsciiCase(name, U"last-child"))
                current.LastChild = true;
            else
                return false; // the other pseudo-classes
            s.UsesPlace = true;
            ++classes;
            inCompound = true;
        } else {
            return false;
        }
        // Parts holds only closed compounds, so 32 of them here means that a 33rd has been
        // started.
        if (s.Parts.size() >= kMaxCompounds)
            return false;
    }
    close();
    // Catches an empty piece, as in "a,,b", and a combinator with nothing on its right, as in "a
    // >".
    if (s.Parts.empty() || pendingCombinator)
        return false;
    // "div.note p" gives 0 ids, 1 class and 2 types, so 102. Holding each count to 99 keeps many
    // types from outweighing a class, or many classes an id.
    s.Specificity = std::min(ids, 99) * 10000 + std::min(classes, 99) * 100 + std::min(types, 99);
    return true;
}

} // namespace

// The first attribute with the name decides, since each operation returns at once.
bool TCssAttributeTest::Matches(const TCssElement& e) const {
    for (const TCssAttribute& a : e.Attributes) {
        if (a.Name != Name)
            continue;
        const std::u32string_view v = a.Value;
        switch (Op) {
        case TOp::Exists:
            return true;
        case TOp::Equals:
            return v == Value;
        case TOp::Word:
            return HasWord(v, Value);
        case TOp::DashPrefix:
            // "en" matches "en" and "en-US" but not "english": the character after the prefix must
            // be a dash.
            return v == Value ||
                   (v.starts_with(Value) && v.size() > Value.size() && v[Value.size()] == U'-');
        case TOp::Prefix:
            // An empty value is a prefix, a suffix and a part of any string, so these three
            // operations refuse it instead of matching everything.
            return !Value.empty() && v.starts_with(Value);
        case TOp::Suffix:
            return !Value.empty() && v.ends_with(Value);
        case TOp::Contains:
            return !Value.empty() && v.find(Value) != std::u32string_view::npos;
        }
    }
    return false;
}

// Conditions left empty are passed over, and all the others must hold. An unknown place (Index -1)
// fails ":first-child".
bool TCssCompound::Matches(const TCssElement& e) const {
    if (!Tag.empty() && Tag != e.Tag)
        return false;
    if (!Id.empty() && Id != e.Id)
        return false;
    for (const auto& c : Classes)
        if (std::find(e.Classes.begin(), e.Classes.end(), c) == e.Classes.end())
            return false;
    if (FirstChild && e.Index != 0)
        return false;
    if (LastChild && !e.Last)
        return false;
    for (const auto& a : Attributes)
        if (!a.Matches(e))
            return false;
    return true;
}

bool TCssSelector::Matches(std::span<const TCssElement> path) const {
    if (path.empty() || Parts.empty())
        return false;
    int budget = kMatchBudget;
    return MatchFrom(*this, int(Parts.size()) - 1, path, int(path.size()) - 1, -1, budget);
}

std::optional<std::vector<TCssSelector>>
ParseSelectorList(const std::vector<TCssComponent>& prelude) {
    std::vector<TCssSelector> list;
    std::size_t begin = 0;
    // Runs one step past the end, so that the end closes the last selector as a comma would. An
    // empty prelude thus reaches ParseOne as an empty piece and is refused.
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
