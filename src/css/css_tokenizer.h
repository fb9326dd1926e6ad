// Style sheet text into tokens, by the tokenization rules of CSS Syntax Level 3: comments
// vanish, strings and escapes are decoded, anything malformed still gives tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

enum class TCssTokenType {
    Ident,
    Function,  // Text is the name; the "(" is part of the token
    AtKeyword, // Text without the "@"
    Hash,      // Text without the "#"; IdHash when it would start an identifier
    String,
    BadString,
    Url,
    BadUrl,
    Delim,
    Number,
    Percentage,
    Dimension, // Text is the unit
    Whitespace,
    Cdo,
    Cdc,
    Colon,
    Semicolon,
    Comma,
    OpenSquare,
    CloseSquare,
    OpenParen,
    CloseParen,
    OpenCurly,
    CloseCurly,
    Eof,
};

struct TCssToken {
    TCssTokenType Type = TCssTokenType::Eof;
    std::u32string Text; // name, string value, unit or the delimiter character
    double Number = 0;
    bool IdHash = false;
    bool IsDelim(char32_t c) const {
        return Type == TCssTokenType::Delim && Text.size() == 1 && Text[0] == c;
    }
};

// Every token of the text, without the closing Eof.
std::vector<TCssToken> TokenizeCss(std::u32string_view text);

} // namespace lectorn
