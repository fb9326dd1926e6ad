// Reads a whole document into a readable list of symbols: "symText 'abc'", "symB", ...
#pragma once

#include "parser/tokenizer.h"
#include "platform/encoding.h"

#include <string>
#include <vector>

namespace lectorn::test {

inline std::string Describe(const TTokenizer& t) {
    std::string s = SymbolName(t.CurrentSymbol);
    if (t.CurrentSymbol == symH || t.CurrentSymbol == symEndH)
        s += std::to_string(t.HeadingLevel);
    if (!t.TokenText.empty() && t.CurrentSymbol != symEof)
        s += " '" + ToUtf8(t.TokenText) + "'";
    return s;
}

inline std::vector<std::string> Symbols(std::string_view html, bool keepBlanks = false,
                                        int charSet = 1) {
    TTokenizer t(html, TSourceKind::Buffer, charSet);
    t.KeepBlanks = keepBlanks;
    t.NextChar();
    std::vector<std::string> out;
    for (int guard = 0; guard < 100000; ++guard) {
        t.NextSymbol();
        if (t.CurrentSymbol == symEof)
            break;
        out.push_back(Describe(t));
    }
    return out;
}

// The text of every symText, joined: what a reader would see of the runs.
inline std::string Text(std::string_view html, bool keepBlanks = false) {
    TTokenizer t(html, TSourceKind::Buffer, 1);
    t.KeepBlanks = keepBlanks;
    t.NextChar();
    std::string out;
    do {
        t.NextSymbol();
        if (t.CurrentSymbol == symText)
            out += ToUtf8(t.TokenText);
    } while (t.CurrentSymbol != symEof);
    return out;
}

using Strings = std::vector<std::string>;

} // namespace lectorn::test
