/*
 * Checks how bytes become characters: recognising UTF-8, decoding by character set, finding a code
 * page from its name, and turning UTF-16 or UTF-32 into UTF-8. The tests call free functions and
 * share no state. DecodeInput takes a character-set number and DecodeCodePageByte a code page, so
 * the two kinds of number must not be mixed.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

// One bad sequence rules UTF-8 out. Input that stops inside a character fails too, so a caller
// testing only a prefix must cut it between characters.
TEST(Encoding, Utf8IsDetectedOnlyWhenValidAndMultiByte) {
    EXPECT_TRUE(LooksLikeUtf8("caf\xC3\xA9"));
    EXPECT_TRUE(LooksLikeUtf8("\xEF\xBB\xBFplain")); // byte-order mark
    EXPECT_FALSE(LooksLikeUtf8("plain ascii"));      // reads the same either way
    EXPECT_FALSE(LooksLikeUtf8("caf\xE9"));          // a Windows-1252 e-acute
    EXPECT_FALSE(LooksLikeUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(LooksLikeUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(LooksLikeUtf8("ok \xE2\x82"));      // cut short
}

// None of these byte strings is valid UTF-8, or the character set would be ignored: 0xCF opens a
// two-byte sequence, but 0xF0 cannot continue it.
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
    // In the Russian set D0 9F would be two characters. As UTF-8 it is one: 0x10 shifted left by
    // six bits, plus 0x1F, gives U+041F.
    EXPECT_EQ(DecodeInput("\xEF\xBB\xBF\xD0\x9F", RUSSIAN_CHARSET), U"\u041F");
    EXPECT_EQ(DecodeInput("\xF0\x9F\x93\x96 book", DEFAULT_CHARSET), U"\U0001F4D6 book");
}

TEST(Encoding, RoundTripsOurOwnStrings) {
    const std::u32string text = U"Tavrin \u00E9\u20AC\U0001F4D6";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    // A bad byte becomes U+FFFD, so bytes that are not valid UTF-8 do not survive the round trip.
    EXPECT_EQ(FromUtf8("a\xFF"), U"a\uFFFD");
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// Names are matched whole, so "cp12510" is not taken for 1251, and 0 stands for a name that gives
// no code page.
TEST(Encoding, CharsetNamesAsBooksWriteThem) {
    const struct {
        const char* Name;
        int CodePage;
    } kNames[] = {
        {"windows-1251", 1251},
        {" Windows-1250 ", 1250},
        {"cp1253", 1253},
        {"x-cp1254", 1254},
        {"ISO-8859-1", 1252},
        {"latin1", 1252},
        {"us-ascii", 1252},
        {"iso-8859-2", kCodePageIso8859_2},
        {"ISO_8859-5", kCodePageIso8859_5},
        {"iso8859-7", kCodePageIso8859_7},
        {"ISO-8859-9", kCodePageIso8859_9},
        {"KOI8-R", kCodePageKoi8R},
        {"UTF-8", kCodePageUtf8},
        {"\"utf8\"", kCodePageUtf8},
        {"windows-1259", 0},
        {"iso-8859-15", 0},
        {"", 0},
        {"cp12510", 0},
    };
    for (const auto& n : kNames)
        EXPECT_EQ(CodePageForCharsetName(n.Name), n.CodePage) << n.Name;
    // The declared tables, checked at a letter each.
    EXPECT_EQ(DecodeCodePageByte(kCodePageKoi8R, 0xC1), U'\u0430');
    EXPECT_EQ(DecodeCodePageByte(kCodePageIso8859_5, 0xB0), U'\u0410');
    // ISO-8859-1 has another letter at 0xF0, so a table mixed up with it fails here.
    EXPECT_EQ(DecodeCodePageByte(kCodePageIso8859_9, 0xF0), U'\u011F');
}

// The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be
// recognised first. In the third case D83D and DE00 join to U+1F600, the lone D800 becomes U+FFFD
// and the odd "x" is dropped. In the fourth, 0x110000 lies past the last code point and also
// becomes U+FFFD.
TEST(Encoding, WideInputWithAMarkBecomesUtf8) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at which a plain literal would end. The literals are
    // split because a hex escape swallows any hex digit after it, such as the "A".
    const struct {
        std::string Bytes;
        std::string Utf8; // without the mark TranscodeWideInput puts first
    } kCases[] = {
        {"\xFF\xFE"
         "A\0\xE9\0"s,
         "A\xC3\xA9"},
        {"\xFE\xFF"
         "\0A\x04\x10"s,
         "A\xD0\x90"},
        // A surrogate pair, an unpaired surrogate, and an odd last byte.
        {"\xFF\xFE"
         "\x3D\xD8\x00\xDE"
         "\x00\xD8"
         "A\0"
         "x"s,
         "\xF0\x9F\x98\x80\xEF\xBF\xBD"
         "A"},
        {"\xFF\xFE\0\0"
         "A\0\0\0"
         "\x00\xF6\x01\0"
         "\0\0\x11\0"s,
         "A\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        {"\0\0\xFE\xFF"
         "\0\0\0A"s,
         "A"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TranscodeWideInput(c.Bytes), "\xEF\xBB\xBF" + c.Utf8);
    // Anything else is left to the ordinary decoding.
    EXPECT_EQ(TranscodeWideInput("plain"), "");
    EXPECT_EQ(TranscodeWideInput("\xEF\xBB\xBFutf-8"), "");
    EXPECT_EQ(TranscodeWideInput("\xFF"), "");
}

} // namespace
} // namespace lectorn
