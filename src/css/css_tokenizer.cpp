/*
 * Turns style sheet text into a flat list of tokens in a single forward pass. The scanner first
 * copies the text with its line ends and unusable code points normalised, so that the later code
 * has one newline character to look for and can use NUL as its end mark. Next then chooses a token
 * from the first character and a few characters of lookahead, and the Consume methods move the
 * shared position FPos past it. Malformed input becomes a bad token or a delimiter and never stops
 * the scan.
 */
#include "css/css_tokenizer.h"

#include <cstdlib>

namespace lectorn {
namespace {

constexpr char32_t kEnd = 0; // past the input (NUL in the input reads as U+FFFD)
constexpr char32_t kReplacement = 0xFFFD;

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsHex(char32_t c) {
    return IsDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
// c must already be a hex digit. Setting bit 0x20 folds upper case onto lower: 'C' (0x43) becomes
// 'c' (0x63), which gives 2 + 10 = 12.
int HexValue(char32_t c) {
    if (IsDigit(c))
        return int(c - U'0');
    return int((c | 0x20) - U'a') + 10;
}
bool IsNewline(char32_t c) {
    return c == U'\n';
}
bool IsWhitespace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n';
}
// Everything from 0x80 up counts as a letter, so accented names need no escapes, and the U+FFFD
// put in place of a bad character can be part of a name.
bool IsNameStart(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c >= 0x80 || c == U'_';
}
bool IsName(char32_t c) {
    return IsNameStart(c) || IsDigit(c) || c == U'-';
}
// Tab, LF, FF and CR are left out on purpose: they count as whitespace, which ConsumeUrl handles
// before it asks this.
bool IsNonPrintable(char32_t c) {
    return (c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

class TCssScanner {
public:
    explicit TCssScanner(std::u32string_view text) {
        // Preprocessing: CR LF, CR and FF become LF; NUL becomes U+FFFD.
        FText.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c == U'\r') {
                // A CR LF pair must become one newline. An escaped line end in a string skips a
                // single newline, so a second one left behind would turn the string into a
                // BadString.
                if (i + 1 < text.size() && text[i + 1] == U'\n')
                    ++i;
                c = U'\n';
            } else if (c == U'\f') {
                c = U'\n';
            } else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
                // With NUL gone from the text, a zero from At can only mean the end. Surrogates
                // and values above 0x10FFFF are replaced by the same character.
                c = kReplacement;
            }
            FText.push_back(c);
        }
    }

    std::vector<TCssToken> Run() {
        std::vector<TCssToken> tokens;
        for (;;) {
            TCssToken t = Next();
            if (t.Type == TCssTokenType::Eof)
                break;
            tokens.push_back(std::move(t));
        }
        return tokens;
    }

private:
    // Looks k characters ahead without moving. Past the end it gives kEnd, which is no digit, name
    // character or whitespace, so the loops over those classes stop there by themselves.
    char32_t At(std::size_t k) const { return FPos + k < FText.size() ? FText[FPos + k] : kEnd; }
    bool AtEnd() const { return FPos >= FText.size(); }
    char32_t Take() { return AtEnd() ? kEnd : FText[FPos++]; }

    // The end mark passes as b here, so a caller must also check that a character really follows
    // the backslash.
    static bool ValidEscape(char32_t a, char32_t b) { return a == U'\\' && !IsNewline(b); }
    bool ValidEscapeAt(std::size_t k) const {
        // A backslash before the end is not an escape either.
        return ValidEscape(At(k), At(k + 1)) && FPos + k + 1 < FText.size();
    }
    // Tells whether an identifier begins k characters ahead, without consuming it. After a hyphen
    // there must be a letter, a second hyphen or an escape: "-a" and "--x" qualify, "-5" does not.
    bool StartsIdentAt(std::size_t k) const {
        const char32_t a = At(k);
        if (a == U'-') {
            const char32_t b = At(k + 1);
            return (IsNameStart(b) && FPos + k + 1 < FText.size()) || b == U'-' ||
                   ValidEscapeAt(k + 1);
        }
        if (IsNameStart(a) && FPos + k < FText.size())
            return true;
        return ValidEscapeAt(k);
    }
    // A sign or a dot alone is not a number: "+.5" and "-3" qualify, "-." and "+a" do not.
    bool StartsNumberAt(std::size_t k) const {
        const char32_t a = At(k);
        if (a == U'+' || a == U'-')
            return IsDigit(At(k + 1)) || (At(k + 1) == U'.' && IsDigit(At(k + 2)));
        if (a == U'.')
            return IsDigit(At(k + 1));
        return IsDigit(a);
    }

    void SkipComments() {
        while (At(0) == U'/' && At(1) == U'*') {
            FPos += 2;
            while (!AtEnd() && !(At(0) == U'*' && At(1) == U'/'))
                ++FPos;
            if (!AtEnd())
                FPos += 2;
        }
    }

    // After the backslash.
    char32_t ConsumeEscape() {
        if (AtEnd())
            return kReplacement;
        char32_t c = Take();
        // A character that is not a hex digit stands for itself, which is how a quote or a bracket
        // gets into a string or a name.
        if (!IsHex(c))
            return c;
        unsigned long v = unsigned(HexValue(c));
        // Six hex digits at most, the first one already read, so v stays within 0xFFFFFF and
        // cannot overflow.
        for (int i = 1; i < 6 && IsHex(At(0)); ++i)
            v = v * 16 + unsigned(HexValue(Take()));
        // One whitespace character after the digits belongs to the escape. It marks where they
        // end: "\41 b" reads as "Ab", while "\41b" would be a single code point.
        if (IsWhitespace(At(0)))
            ++FPos;
        if (v == 0 || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
            return kReplacement;
        return char32_t(v);
    }

    // Takes name characters and decoded escapes until neither follows. It does not check how the
    // name begins; the caller does, which lets a hash such as "#123" keep its leading digit.
    std::u32string ConsumeName() {
        std::u32string name;
        for (;;) {
            const char32_t c = At(0);
            if (IsName(c) && !AtEnd()) {
                name.push_back(c);
                ++FPos;
            } else if (ValidEscapeAt(0)) {
                ++FPos;
                name.push_back(ConsumeEscape());
            } else {
                return name;
            }
        }
    }

    // Gathers the characters of the number for strtod. Only ASCII digits, signs, dots and the
    // exponent letter get here, so the casts to char lose nothing.
    double ConsumeNumber() {
        std::string repr;
        auto digits = [&] {
            while (IsDigit(At(0)))
                repr.push_back(char(Take()));
        };
        if (At(0) == U'+' || At(0) == U'-')
            repr.push_back(char(Take()));
        digits();
        // The dot is taken only with a digit behind it, so "1." gives the number 1 and leaves the
        // dot for the next token.
        if (At(0) == U'.' && IsDigit(At(1))) {
            repr.push_back(char(Take()));
            digits();
        }
        // The exponent needs a digit, or a sign and a digit, after the letter. Without this
        // lookahead the "e" of "1em" would be taken from the unit; "1e3" is 1000.
        if ((At(0) == U'e' || At(0) == U'E') &&
            (IsDigit(At(1)) || ((At(1) == U'+' || At(1) == U'-') && IsDigit(At(2))))) {
            repr.push_back(char(Take()));
            // This takes the sign or, when there is none, the first digit of the exponent.
            repr.push_back(char(Take()));
            digits();
        }
        return std::strtod(repr.c_str(), nullptr);
    }

    // The caller has checked that a number starts here. What directly follows decides the type:
    // "12px" is a Dimension with Text "px", "50%" a Percentage with Number 50, and "12 px" a
    // Number, a Whitespace and an Ident.
    TCssToken ConsumeNumeric() {
        TCssToken t;
        t.Number = ConsumeNumber();
        if (StartsIdentAt(0)) {
            t.Type = TCssTokenType::Dimension;
            t.Text = ConsumeName();
        } else if (At(0) == U'%') {
            ++FPos;
            t.Type = TCssTokenType::Percentage;
        } else {
            t.Type = TCssTokenType::Number;
        }
        return t;
    }

    // The opening quote is already consumed. Text that ends before the closing quote still gives a
    // String with what was read so far.
    TCssToken ConsumeString(char32_t quote) {
        TCssToken t;
        t.Type = TCssTokenType::String;
        for (;;) {
            if (AtEnd())
                return t;
            const char32_t c = At(0);
            if (c == quote) {
                ++FPos;
                return t;
            }
            if (IsNewline(c)) {
                // The newline is left for the next token.
                t.Type = TCssTokenType::BadString;
                t.Text.clear();
                return t;
            }
            ++FPos;
            if (c == U'\\') {
                // A backslash as the very last character adds nothing; the next turn of the loop
                // returns the string.
                if (AtEnd())
                    continue;
                // An escaped newline continues the string on the next line and leaves no character
                // in it.
                if (IsNewline(At(0)))
                    ++FPos;
                else
                    t.Text.push_back(ConsumeEscape());
            } else {
                t.Text.push_back(c);
            }
        }
    }

    // Skips to the closing parenthesis of a broken url, so that a semicolon or brace inside it is
    // not taken for the structure of the sheet. Escapes are consumed whole because an escaped ")"
    // must not end the skip.
    void ConsumeBadUrlRemnants() {
        while (!AtEnd()) {
            if (At(0) == U')') {
                ++FPos;
                return;
            }
            if (ValidEscapeAt(0)) {
                ++FPos;
                ConsumeEscape();
            } else {
                ++FPos;
            }
        }
    }

    // Reads an unquoted address; "url(" is already consumed. As with strings, the end of the text
    // closes it without an error.
    TCssToken ConsumeUrl() {
        TCssToken t;
        t.Type = TCssTokenType::Url;
        while (IsWhitespace(At(0)))
            ++FPos;
        for (;;) {
            if (AtEnd())
                return t;
            const char32_t c = Take();
            if (c == U')')
                return t;
            // Whitespace may stand only before the closing parenthesis: "url(a )" is a Url with
            // Text "a", "url(a b)" a BadUrl.
            if (IsWhitespace(c)) {
                while (IsWhitespace(At(0)))
                    ++FPos;
                if (AtEnd() || At(0) == U')') {
                    if (!AtEnd())
                        ++FPos;
                    return t;
                }
                ConsumeBadUrlRemnants();
                return TCssToken{TCssTokenType::BadUrl, {}, 0, false};
            }
            if (c == U'"' || c == U'\'' || c == U'(' || IsNonPrintable(c)) {
                ConsumeBadUrlRemnants();
                return TCssToken{TCssTokenType::BadUrl, {}, 0, false};
            }
            if (c == U'\\') {
                // Take has already moved past the backslash, so At(0) is the character it would
                // escape.
                if (ValidEscape(c, At(0)) && !AtEnd()) {
                    t.Text.push_back(ConsumeEscape());
                } else {
                    ConsumeBadUrlRemnants();
                    return TCssToken{TCssTokenType::BadUrl, {}, 0, false};
                }
            } else {
                t.Text.push_back(c);
            }
        }
    }

    // Reads a name and lets what follows decide: "(" directly behind it makes a Function,
    // otherwise it is an Ident. The name "url" in any case is special, since an unquoted address
    // has to be read as one token.
    TCssToken ConsumeIdentLike() {
        std::u32string name = ConsumeName();
        const bool isUrl = name.size() == 3 && (name[0] | 0x20) == U'u' &&
                           (name[1] | 0x20) == U'r' && (name[2] | 0x20) == U'l';
        if (isUrl && At(0) == U'(') {
            ++FPos;
            std::size_t k = 0;
            // Skips leading whitespace but leaves its last character, so that a quoted url gives
            // Function, Whitespace and String, just as another function with space before its
            // argument would.
            while (IsWhitespace(At(k)) && IsWhitespace(At(k + 1)))
                ++k;
            FPos += k;
            const char32_t a = At(0);
            const char32_t b = IsWhitespace(a) ? At(1) : a;
            if (b == U'"' || b == U'\'')
                return TCssToken{TCssTokenType::Function, std::move(name), 0, false};
            return ConsumeUrl();
        }
        if (At(0) == U'(') {
            ++FPos;
            return TCssToken{TCssTokenType::Function, std::move(name), 0, false};
        }
        return TCssToken{TCssTokenType::Ident, std::move(name), 0, false};
    }

    TCssToken Delim(char32_t c) {
        return TCssToken{TCssTokenType::Delim, std::u32string(1, c), 0, false};
    }
    static TCssToken Simple(TCssTokenType type) { return TCssToken{type, {}, 0, false}; }

    // Each path but the one for Eof moves FPos forward by at least one character, which is what
    // makes the loop in Run end. Comments go first because they give no token of their own.
    TCssToken Next() {
        SkipComments();
        if (AtEnd())
            return Simple(TCssTokenType::Eof);
        const char32_t c = At(0);
        if (IsWhitespace(c)) {
            while (IsWhitespace(At(0)))
                ++FPos;
            return Simple(TCssTokenType::Whitespace);
        }
        if (c == U'"' || c == U'\'') {
            ++FPos;
            return ConsumeString(c);
        }
        if (IsDigit(c))
            return ConsumeNumeric();
        if (IsNameStart(c))
            return ConsumeIdentLike();
        switch (c) {
        case U'#':
            if (IsName(At(1)) || ValidEscapeAt(1)) {
                ++FPos;
                TCssToken t;
                t.Type = TCssTokenType::Hash;
                // Must be asked before ConsumeName moves the position. "#fff" sets IdHash, "#123"
                // is a Hash without it.
                t.IdHash = StartsIdentAt(0);
                t.Text = ConsumeName();
                return t;
            }
            break;
        case U'(':
            ++FPos;
            return Simple(TCssTokenType::OpenParen);
        case U')':
            ++FPos;
            return Simple(TCssTokenType::CloseParen);
        case U'[':
            ++FPos;
            return Simple(TCssTokenType::OpenSquare);
        case U']':
            ++FPos;
            return Simple(TCssTokenType::CloseSquare);
        case U'{':
            ++FPos;
            return Simple(TCssTokenType::OpenCurly);
        case U'}':
            ++FPos;
            return Simple(TCssTokenType::CloseCurly);
        case U',':
            ++FPos;
            return Simple(TCssTokenType::Comma);
        case U':':
            ++FPos;
            return Simple(TCssTokenType::Colon);
        case U';':
            ++FPos;
            return Simple(TCssTokenType::Semicolon);
        case U'+':
        case U'.':
            if (StartsNumberAt(0))
                return ConsumeNumeric();
            break;
        case U'-':
            if (StartsNumberAt(0))
                return ConsumeNumeric();
            // Must come before the identifier test, since two hyphens also start an identifier and
            // "-->" would be read as a name.
            if (At(1) == U'-' && At(2) == U'>') {
                FPos += 3;
                return Simple(TCssTokenType::Cdc);
            }
            if (StartsIdentAt(0))
                return ConsumeIdentLike();
            break;
        case U'<':
            if (At(1) == U'!' && At(2) == U'-' && At(3) == U'-') {
                FPos += 4;
                return Simple(TCssTokenType::Cdo);
            }
            break;
        case U'@':
            if (StartsIdentAt(1)) {
                ++FPos;
                TCssToken t;
                t.Type = TCssTokenType::AtKeyword;
                t.Text = ConsumeName();
                return t;
            }
            break;
        case U'\\':
            if (ValidEscapeAt(0))
                return ConsumeIdentLike();
            break;
        default:
            break;
        }
        // What no case above accepted becomes a one-character Delim, such as "." before a class
        // name or ">" between selectors.
        ++FPos;
        return Delim(c);
    }

    std::u32string FText;
    std::size_t FPos = 0;
};

} // namespace

// The scanner works on its own copy and the tokens own their strings, so text need only live
// through this call.
std::vector<TCssToken> TokenizeCss(std::u32string_view text) {
    return TCssScanner(text).Run();
}

} // namespace lectorn
