// Tokens into rules and declarations, by the parsing rules of CSS Syntax Level 3: at-rules
// are read past with their blocks (the contents of "@media" for the screen are kept), and a
// malformed rule or declaration is dropped without taking its neighbours along.
#pragma once

#include "css/css_tokenizer.h"

#include <string>
#include <vector>

namespace lectorn {

// A token, or a block or function with what it holds (Token is its opening token).
struct TCssComponent {
    TCssToken Token;
    std::vector<TCssComponent> Children;
    bool IsBlock() const {
        return Token.Type == TCssTokenType::OpenCurly || Token.Type == TCssTokenType::OpenSquare ||
               Token.Type == TCssTokenType::OpenParen || Token.Type == TCssTokenType::Function;
    }
};

struct TCssDeclaration {
    std::u32string Name;              // lower case
    std::vector<TCssComponent> Value; // without the blanks around it and "!important"
    bool Important = false;
};

struct TCssRuleText {
    std::vector<TCssComponent> Prelude; // the selector list, unparsed
    std::vector<TCssDeclaration> Declarations;
};

// The qualified rules of a style sheet, in order, those inside "@media all" or "@media
// screen" included.
std::vector<TCssRuleText> ParseCssRules(std::u32string_view sheet);
// Whether a media query list (the media attribute of a STYLE or LINK element) takes in the
// screen: one of its queries is "all" or "screen", or "not" another type. A list of nothing
// is for every medium.
bool CssMediaApplies(std::u32string_view mediaList);
// The declarations of a STYLE attribute.
std::vector<TCssDeclaration> ParseCssDeclarations(std::u32string_view text);

} // namespace lectorn
