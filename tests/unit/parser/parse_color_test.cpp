/*
 * Checks that ParseColor accepts colour names in any case and hexadecimal numbers with or without
 * "#", and that it refuses other text. The function changes the string it is given, so the table
 * test parses a copy.
 */
#include "html/parse_color.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

TEST(ParseColor, NamesAndHexadecimalValues) {
    // Short values are plain numbers, not doubled digits: "#fff" is 0x000FFF, so red is 0, green
    // 0x0F = 15 and blue 0xFF = 255.
    struct Case {
        std::u32string text;
        bool ok;
        TColor color;
    } cases[] = {
        {U"red", true, RGB(255, 0, 0)},
        {U"Navy", true, RGB(0, 0, 128)},
        {U"FUCHSIA", true, RGB(255, 0, 255)},
        {U"#FF8000", true, RGB(255, 128, 0)},
        {U"FF8000", true, RGB(255, 128, 0)},
        {U"#fff", true, RGB(0, 15, 255)},
        {U"#12345678", true, RGB(0x34, 0x56, 0x78)}, // high bits dropped
        {U"#ff 80 00", false, clNone},
        {U"", false, clNone},
        {U"#", false, clNone},
        {U"mauve", false, clNone},
    };
    for (const Case& c : cases) {
        std::u32string s = c.text;
        TColor color = clNone;
        EXPECT_EQ(ParseColor(s, color), c.ok) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(color, c.color) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ParseColor, RemovesTheFirstHashFromItsArgument) {
    std::u32string s = U"#00ff00";
    TColor color = 0;
    ASSERT_TRUE(ParseColor(s, color));
    EXPECT_EQ(s, U"00ff00");
    EXPECT_EQ(color, clLime);
}

} // namespace
} // namespace lectorn
