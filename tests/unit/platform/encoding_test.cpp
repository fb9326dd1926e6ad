#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

TEST(Encoding, Utf8IsDetectedOnlyWhenValidAndMultiByte) {
    EXPECT_TRUE(LooksLikeUtf8("caf\xC3\xA9"));
    EXPECT_TRUE(LooksLikeUtf8("\xEF\xBB\xBFplain")); // byte-order mark
    EXPECT_FALSE(LooksLikeUtf8("plain ascii"));      // reads the same either way
    EXPECT_FALSE(LooksLikeUtf8("caf\xE9"));          // a Windows-1252 e-acute
    EXPECT_FALSE(LooksLikeUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(LooksLikeUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(LooksLikeUtf8("ok \xE2\x82"));      // cut short
}

TEST(Encoding, DecodesInTheCharSetsCodePage) {
    struct Case {
        int charSet;
        const char* bytes;
        std::u32string expected;
    } cases[] = {
        {DEFAULT_CHARSET, "\x80\x93\xE9", U"\u20AC\u201C\u00E9"},
        {ANSI_CHARSET, "\x9C", U"\u0153"},
        {RUSSIAN_CHARSET, "\xCF\xF0\xE8", U"\u041F\u0440\u0438"},
        {EASTEUROPE_CHARSET, "\x8A\xB9", U"\u0160\u0105"},
        {GREEK_CHARSET, "\xE1", U"\u03B1"},
        {HEBREW_CHARSET, "\xE0", U"\u05D0"},
        {77, "\xE9", U"\u00E9"}, // unknown sets read as Windows-1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeInput(c.bytes, c.charSet), c.expected) << c.charSet;
}

TEST(Encoding, Utf8InputIgnoresTheCharSetAndDropsTheBom) {
    EXPECT_EQ(DecodeInput("\xEF\xBB\xBF\xD0\x9F", RUSSIAN_CHARSET), U"\u041F");
    EXPECT_EQ(DecodeInput("\xF0\x9F\x93\x96 book", DEFAULT_CHARSET), U"\U0001F4D6 book");
}

TEST(Encoding, RoundTripsOurOwnStrings) {
    const std::u32string text = U"Tavrin \u00E9\u20AC\U0001F4D6";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf8("a\xFF"), U"a\uFFFD");
}

} // namespace
} // namespace lectorn
