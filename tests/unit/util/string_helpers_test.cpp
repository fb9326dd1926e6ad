/*
 * Checks the small text helpers at their edges: trimming, number parsing, ASCII-only case
 * handling, file extensions and cutting UTF-8. Each is a free function tested with literal input,
 * and the tests share no state.
 */
#include "util/string_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

TEST(StringHelpers, TrimBlanksRemovesControlCharactersAtBothEnds) {
    EXPECT_EQ(TrimBlanks(U"\t\n abc \r\n"), U"abc");
    EXPECT_EQ(TrimBlanks(U" a \t b "), U"a \t b");
    EXPECT_EQ(TrimBlanks(U"\x01\x1F \t"), U"");
    EXPECT_EQ(TrimBlanks(U""), U"");
    EXPECT_EQ(TrimBlanks(std::string("\t\x0a abc ")), "abc");
    // Where char is signed, 0xA9 is negative, so a plain comparison with a blank would trim half
    // of the letter.
    EXPECT_EQ(TrimBlanks(std::string("\xC3\xA9 ")), "\xC3\xA9"); // bytes above 127 stay
}

TEST(StringHelpers, IntMinMaxAndStrToInt) {
    EXPECT_EQ(IntMin(3, -4), -4);
    EXPECT_EQ(IntMax(3, -4), 3);
    int v = 0;
    EXPECT_TRUE(StrToInt(U"+2", v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(StrToInt(U"-2147483648", v));
    // Written as a difference because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(v, -2147483647 - 1);
    // The whole text must be a number, so blanks have to be trimmed beforehand. 2147483648 is one
    // more than an int holds.
    for (const char32_t* bad : {U"", U"+", U"12a", U"2147483648", U" 1", U"1.5"})
        EXPECT_FALSE(StrToInt(bad, v));
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

TEST(StringHelpers, AsciiCaseAndExtensions) {
    EXPECT_EQ(LowerAscii(U"LeFT \u00C9"), U"left \u00C9"); // only ASCII letters change
    EXPECT_TRUE(EqualsIgnoringAsciiCase(U"</TextArea", U"</textarea"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(U"ab", U"abc"));
    EXPECT_TRUE(EqualsIgnoringAsciiCase(std::string("Book"), std::string("bOOK")));
    // At most four characters follow the dot, so ".exe?one" gives ".EXE?". A dot in a folder name
    // does not count.
    struct Case {
        const char* path;
        const char* ext;
    } cases[] = {{"/b/Song.mid", ".MID"},   {"page.html", ".HTML"}, {"pic.jpeg", ".JPEG"},
                 {"tool.exe?one", ".EXE?"}, {"dir.d/README", ""},   {"x.Tx", ".TX"}};
    for (const Case& c : cases)
        EXPECT_EQ(UpperExtension(c.path), c.ext) << c.path;
}

// A cut never splits a character: U+00E9 takes two bytes, U+20AC three.
TEST(StringHelpers, Utf8PrefixCutsWhereACharacterStarts) {
    // Characters start at bytes 0, 1 and 3, and the text ends at 6. A limit of 5 or 4 falls inside
    // the last one and moves back to 3; a limit of 2 moves back to 1.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC";
    const struct {
        std::size_t Max;
        const char* Kept;
    } cases[] = {{9, "a\xC3\xA9\xE2\x82\xAC"},
                 {6, "a\xC3\xA9\xE2\x82\xAC"},
                 {5, "a\xC3\xA9"},
                 {4, "a\xC3\xA9"},
                 {2, "a"},
                 {1, "a"},
                 {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Prefix(text, c.Max), c.Kept) << c.Max;
}

} // namespace
} // namespace lectorn
