/*
 * Drives the tokenizer's two content readers, NextTextAreaSymbol and NextScriptSymbol, and
 * compares the symbols they yield with expected lists. Content loads the first character with
 * NextChar, then pulls symbols until symEof or an end tag. The lists pin where text is split and
 * which markup stays raw.
 */
#include "token_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::Strings;

Strings Content(std::string_view html, bool script) {
    TTokenizer t(html, TSourceKind::Buffer, 1);
    t.ScriptMode = script;
    t.NextChar();
    Strings out;
    // The bound keeps a reader that stops advancing from hanging the test.
    for (int i = 0; i < 1000; ++i) {
        if (script)
            t.NextScriptSymbol();
        else
            t.NextTextAreaSymbol();
        if (t.CurrentSymbol == symEof)
            break;
        out.push_back(test::Describe(t));
        // The end tag is stored before this check, so it closes the expected list and "rest" is
        // not read.
        if (t.CurrentSymbol == symEndTEXTAREA || t.CurrentSymbol == symEndSCRIPT)
            break;
    }
    return out;
}

TEST(ContentReaders, TextAreaKeepsBlanksAndDecodesEntities) {
    EXPECT_EQ(
        Content("  a  b\r\n&lt;c&gt;\n<b>x</TextArea>rest", false),
        Strings({"symText '  a  b'", "symEol", "symText '<'", "symText 'c'", "symText '>'",
                 "symEol", "symUnlistedTag '<b'", "symText '>x'", "symEndTEXTAREA '</TextArea'"}));
    EXPECT_EQ(Content("unterminated <tag", false),
              Strings({"symText 'unterminated '", "symUnlistedTag '<tag'"}));
}

TEST(ContentReaders, ScriptIsRawUpToItsEndTag) {
    EXPECT_EQ(Content("<!-- if (a<b && c) -->\r\n</SCRIPT>x", true),
              Strings({"symUnlistedTag '<'", "symText '!-- if (a'", "symUnlistedTag '<b'",
                       "symText ' && c) -->'", "symEol", "symEndSCRIPT '</SCRIPT>'"}));
    // A longer word does not end the script: "</scripts>" comes back as '</script' and the text
    // 's>'.
    EXPECT_EQ(Content("a</scripts>", true),
              Strings({"symText 'a'", "symUnlistedTag '</script'", "symText 's>'"}));
}

} // namespace
} // namespace lectorn
