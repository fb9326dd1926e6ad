/*
 * Feeds a book's bytes to the tokenizer and checks the text that comes out, first for two 8-bit
 * code pages and then for a whole UTF-8 novel. Both tests call NextChar once before the first
 * NextSymbol, then go on until symEof, joining the symText tokens and passing over the other
 * symbols.
 */
#include "platform/encoding.h"
#include "platform/files.h"
#include "testdata.h"
#include "token_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::Text;

TEST(EncodingBooks, EightBitBooksReadInTheirCodePage) {
    // The same bytes in a Windows-1252 book and, with CharSet 204, in a Windows-1251 book.
    const std::string bytes = "<p>\xCF\xF0\xE8\xE2\xE5\xF2 &amp; \x93quoted\x94</p>";
    // The charset alone differs: byte 0xCF becomes U+00CF in one and U+041F in the other, while
    // the quotes 0x93 and 0x94 come out the same in both.
    TTokenizer western(bytes, TSourceKind::File, DEFAULT_CHARSET);
    TTokenizer cyrillic(bytes, TSourceKind::File, RUSSIAN_CHARSET);
    auto text = [](TTokenizer& t) {
        std::u32string out;
        t.NextChar();
        do {
            t.NextSymbol();
            if (t.CurrentSymbol == symText)
                out += t.TokenText;
        } while (t.CurrentSymbol != symEof);
        return out;
    };
    EXPECT_EQ(text(western), U"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2 & \u201Cquoted\u201D");
    EXPECT_EQ(text(cyrillic), U"\u041F\u0440\u0438\u0432\u0435\u0442 & \u201Cquoted\u201D");
}

TEST(EncodingBooks, AUtf8BookReadsCorrectly) {
    LECTORN_NEEDS_TESTDATA();
    const auto bytes = ReadFileBytes(test::TestData("books/war-and-peace_2600-h.htm"));
    ASSERT_TRUE(bytes) << "test books missing";
    ASSERT_TRUE(LooksLikeUtf8(*bytes));
    TTokenizer t(*bytes, TSourceKind::File, DEFAULT_CHARSET);
    std::u32string text;
    t.NextChar();
    do {
        t.NextSymbol();
        if (t.CurrentSymbol == symText)
            text += t.TokenText;
    } while (t.CurrentSymbol != symEof);
    // French and Russian of the novel's first pages, and typographic punctuation.
    EXPECT_NE(text.find(U"Anna Pávlovna"), std::u32string::npos);
    // U+FFFD stands for bytes that could not be decoded, so a single one shows the book was
    // misread.
    EXPECT_EQ(text.find(U'\uFFFD'), std::u32string::npos);
    EXPECT_NE(text.find(U'\u2014'), std::u32string::npos);
}

} // namespace
} // namespace lectorn
