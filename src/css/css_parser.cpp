/*
 * Parses CSS text in one forward pass over a token vector filled when a TCssParser is constructed.
 * The cursor FPos only moves ahead, and tokens are moved out as they are read, so a parser serves
 * one call and is then thrown away. Blocks and functions become trees of components, from which
 * rules, declarations and media queries are then read. The contents of an "@media" block that
 * applies are turned back into tokens and read by a second parser, which appends to the same rule
 * vector, so the order of the sheet is kept.
 */
#include "css/css_parser.h"

#include "util/string_helpers.h"

namespace lectorn {
namespace {

using T = TCssTokenType;

// Blocks nested deeper than this are read past without being kept: a sheet of a million "("
// must not exhaust the stack.
constexpr int kMaxNesting = 32;

// The default covers both a plain "(" and a function token, which already includes its "(". Other
// types would get a closing parenthesis too, so callers first make sure the token opens a block.
TCssTokenType CloserOf(TCssTokenType open) {
    switch (open) {
    case T::OpenCurly:
        return T::CloseCurly;
    case T::OpenSquare:
        return T::CloseSquare;
    default:
        return T::CloseParen;
    }
}

class TCssParser {
public:
    explicit TCssParser(std::u32string_view text) : FTokens(TokenizeCss(text)) {}

    std::vector<TCssRuleText> Rules(bool topLevel) {
        std::vector<TCssRuleText> rules;
        ConsumeRuleList(topLevel, rules, 0);
        return rules;
    }

    std::vector<TCssDeclaration> Declarations() { return DeclarationsOf(AllComponents()); }

    bool MediaListApplies() { return MediaApplies(AllComponents()); }

private:
    std::vector<TCssComponent> AllComponents() {
        std::vector<TCssComponent> all;
        while (!AtEnd())
            all.push_back(ConsumeComponent(0));
        return all;
    }

    bool AtEnd() const { return FPos >= FTokens.size(); }
    // Has no bounds check: callers test AtEnd() first.
    const TCssToken& Peek() const { return FTokens[FPos]; }

    // Reads one component, with everything inside it when it opens a block; there must be a token
    // left. The depth is the number of blocks around it, so blocks at depths 0 to 31 keep their
    // contents, and one at depth 32 keeps only its opening token.
    TCssComponent ConsumeComponent(int depth) {
        TCssComponent c;
        // The token is moved out, so its slot must not be read again.
        c.Token = std::move(FTokens[FPos++]);
        if (!c.IsBlock())
            return c;
        const TCssTokenType closer = CloserOf(c.Token.Type);
        if (depth >= kMaxNesting) {
            SkipBlock(closer);
            return c;
        }
        // Only the matching closer ends the block. Another closer is kept as a plain child:
        // "(a]b)" holds "a", "]" and "b". A block still open when the text ends is closed there.
        while (!AtEnd()) {
            if (Peek().Type == closer) {
                ++FPos;
                break;
            }
            c.Children.push_back(ConsumeComponent(depth + 1));
        }
        return c;
    }

    // Past the end of a block whose opening token was read, counting the blocks inside it.
    void SkipBlock(TCssTokenType closer) {
        // The closers still awaited are kept in a vector, so nesting here costs heap and not call
        // stack. A closer that doesn't match the innermost open block is passed over.
        std::vector<TCssTokenType> open{closer};
        while (!AtEnd() && !open.empty()) {
            TCssComponent c;
            const TCssToken& t = FTokens[FPos++];
            if (t.Type == open.back())
                open.pop_back();
            else if (t.Type == T::OpenCurly || t.Type == T::OpenSquare || t.Type == T::OpenParen ||
                     t.Type == T::Function)
                open.push_back(CloserOf(t.Type));
        }
    }

    // Appends to rules and reads up to the last token. The marks "<!--" and "-->" are dropped at
    // the top level only; inside "@media" they become part of the next rule's prelude.
    void ConsumeRuleList(bool topLevel, std::vector<TCssRuleText>& rules, int depth) {
        while (!AtEnd()) {
            const TCssTokenType type = Peek().Type;
            if (type == T::Whitespace) {
                ++FPos;
            } else if (type == T::Cdo || type == T::Cdc) {
                if (topLevel) {
                    ++FPos;
                    continue;
                }
                ConsumeQualifiedRule(rules, depth);
            } else if (type == T::AtKeyword) {
                ConsumeAtRule(rules, depth);
            } else {
                ConsumeQualifiedRule(rules, depth);
            }
        }
    }

    // An at-rule ends at its first ";" outside brackets or after its first curly block, whichever
    // comes first. Of the blocks, only that of an applicable "@media" adds rules.
    void ConsumeAtRule(std::vector<TCssRuleText>& rules, int depth) {
        const std::u32string name = LowerAscii(Peek().Text);
        ++FPos;
        std::vector<TCssComponent> prelude;
        while (!AtEnd()) {
            const TCssTokenType type = Peek().Type;
            if (type == T::Semicolon) {
                ++FPos;
                return;
            }
            if (type == T::OpenCurly) {
                // The block is read even when it will be ignored, since that is what moves the
                // cursor past it.
                TCssComponent block = ConsumeComponent(depth);
                if (name == U"media" && depth < kMaxNesting && MediaApplies(prelude))
                    RulesOfBlock(block.Children, rules, depth + 1);
                return;
            }
            prelude.push_back(ConsumeComponent(depth));
        }
    }

    // Rules inside an "@media" block: parsed again from its tokens.
    static void RulesOfBlock(const std::vector<TCssComponent>& children,
                             std::vector<TCssRuleText>& rules, int depth) {
        // The inner parser has its own tokens and cursor, but adds to the caller's rules. Depth
        // carries on from the outer parser, so "@media" inside "@media" still counts towards the
        // nesting limit.
        TCssParser inner(children);
        inner.ConsumeRuleList(false, rules, depth);
    }

    explicit TCssParser(const std::vector<TCssComponent>& components) {
        for (const auto& c : components)
            Flatten(c, FTokens);
    }

    // The inverse of ConsumeComponent. The closer was read without being stored, so it is made
    // anew, also for a block that the end of the text had cut short; the output is balanced as a
    // result.
    static void Flatten(const TCssComponent& c, std::vector<TCssToken>& out) {
        out.push_back(c.Token);
        if (!c.IsBlock())
            return;
        for (const auto& child : c.Children)
            Flatten(child, out);
        out.push_back(TCssToken{CloserOf(c.Token.Type), {}, 0, false});
    }

    // A media query list applies when one of its queries is "all" or "screen" (with
    // "only" before it, or nothing), or "not" and another type; conditions on features are
    // not known, so do not apply. A list of blanks only is empty, and applies.
    static bool MediaApplies(const std::vector<TCssComponent>& prelude) {
        bool any = false, ok = true, seen = false, negated = false, empty = true;
        // Ends one query and resets the state for the next. It also runs after the loop, because
        // no comma follows the last query. With "print, screen" the first query fails, the second
        // sets any, and the list applies.
        auto finish = [&] {
            if (seen && ok)
                any = true;
            ok = true;
            seen = negated = false;
        };
        for (const auto& c : prelude) {
            const TCssTokenType type = c.Token.Type;
            if (type == T::Whitespace)
                continue;
            empty = false;
            if (type == T::Comma) {
                finish();
                continue;
            }
            if (type == T::Ident && !seen) {
                const std::u32string word = LowerAscii(c.Token.Text);
                if (word == U"only" && !negated)
                    continue;
                if (word == U"not" && !negated) {
                    negated = true;
                    continue;
                }
                seen = true;
                // Negation flips the match: "not print" gives false != true, so it applies, and
                // "not screen" gives true != true, so it does not.
                ok = (word == U"all" || word == U"screen") != negated;
                continue;
            }
            // Whatever follows the type lands here, so "screen and (color)" fails at "and".
            ok = false;
        }
        finish();
        return any || empty;
    }

    // The prelude runs to the first curly block, and a ";" on the way does not end it. The block
    // is read as declarations only, so rules nested in it are not collected.
    void ConsumeQualifiedRule(std::vector<TCssRuleText>& rules, int depth) {
        TCssRuleText rule;
        while (!AtEnd()) {
            if (Peek().Type == T::OpenCurly) {
                TCssComponent block = ConsumeComponent(depth);
                rule.Declarations = DeclarationsOf(block.Children);
                rules.push_back(std::move(rule));
                return;
            }
            rule.Prelude.push_back(ConsumeComponent(depth));
        }
        // A rule without a block (the sheet ended) is dropped.
    }

    // Works on components, not raw tokens: a ";" inside brackets is a child of its block and
    // cannot end a declaration here.
    static std::vector<TCssDeclaration> DeclarationsOf(const std::vector<TCssComponent>& list) {
        std::vector<TCssDeclaration> out;
        std::size_t i = 0;
        while (i < list.size()) {
            const TCssToken& t = list[i].Token;
            if (t.Type == T::Whitespace || t.Type == T::Semicolon) {
                ++i;
                continue;
            }
            // Everything up to the next ";" belongs to this declaration (or to what is
            // skipped: an at-rule, or anything not starting with a name).
            std::size_t end = i;
            while (end < list.size() && list[end].Token.Type != T::Semicolon)
                ++end;
            if (t.Type == T::AtKeyword) {
                // An at-rule inside declarations ends at its block or at ";".
                std::size_t k = i + 1;
                while (k < list.size() && list[k].Token.Type != T::Semicolon &&
                       list[k].Token.Type != T::OpenCurly)
                    ++k;
                // Continues after the block or ";" that ended the at-rule. If neither was found
                // this is one past the size, which the loop's "<" test allows for.
                i = k + 1;
                continue;
            }
            if (t.Type == T::Ident) {
                TCssDeclaration d;
                if (MakeDeclaration(list, i, end, d))
                    out.push_back(std::move(d));
            }
            // A malformed declaration costs only itself, as reading resumes after its ";".
            i = end + 1;
        }
        return out;
    }

    // Reads the components from begin up to end, with the name at begin. On false, d may already
    // hold a name and must be dropped. An empty value, as in "color:", still returns true.
    static bool MakeDeclaration(const std::vector<TCssComponent>& list, std::size_t begin,
                                std::size_t end, TCssDeclaration& d) {
        d.Name = LowerAscii(list[begin].Token.Text);
        std::size_t i = begin + 1;
        while (i < end && list[i].Token.Type == T::Whitespace)
            ++i;
        if (i >= end || list[i].Token.Type != T::Colon)
            return false;
        ++i;
        while (i < end && list[i].Token.Type == T::Whitespace)
            ++i;
        std::size_t last = end;
        // Runs twice: "red !important " first loses its last blank, and once the mark is cut off,
        // the blank after "red" goes too.
        auto trimEnd = [&] {
            while (last > i && list[last - 1].Token.Type == T::Whitespace)
                --last;
        };
        trimEnd();
        // "!" "important" at the end (blanks allowed between them).
        if (last > i && list[last - 1].Token.Type == T::Ident &&
            EqualsIgnoringAsciiCase(list[last - 1].Token.Text, U"important")) {
            std::size_t k = last - 1;
            while (k > i && list[k - 1].Token.Type == T::Whitespace)
                --k;
            // Without the "!" before it, "important" stays in the value as an ordinary word.
            if (k > i && list[k - 1].Token.IsDelim(U'!')) {
                d.Important = true;
                last = k - 1;
                trimEnd();
            }
        }
        d.Value.assign(list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(last));
        return true;
    }

    std::vector<TCssToken> FTokens;
    std::size_t FPos = 0;
};

} // namespace

std::vector<TCssRuleText> ParseCssRules(std::u32string_view sheet) {
    return TCssParser(sheet).Rules(true);
}

bool CssMediaApplies(std::u32string_view mediaList) {
    return TCssParser(mediaList).MediaListApplies();
}

std::vector<TCssDeclaration> ParseCssDeclarations(std::u32string_view text) {
    return TCssParser(text).Declarations();
}

} // namespace lectorn
