#include "html/entity_table.h"
#include "html/keyword_tables.h"
#include "token_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::Text;

TEST(Entities, DecodeOrStayAsWritten) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"&amp;", "&"},
        {"&AMP;", "&AMP;"},      // names are case-sensitive
        {"&amp rest", "& rest"}, // ";" is optional
        {"a & b", "a & b"},      // "&" before a blank is itself
        {"&lt;&gt;&quot;", "<>\""},
        {"&nbsp;", "\xC2\xA0"},
        {"&eacute;&Eacute;&yuml;", "\xC3\xA9\xC3\x89\xC3\xBF"},
        {"&copy", "\xC2\xA9"},
        {"&bogus;", "&bogus;"},
        {"&bogus x", "&bogus x"},
        {"&#65;", "A"},
        {"&#65", "A"},
        {"&#9;", " "},    // TAB reads as a space
        {"&#8;", "&#8;"}, // control characters stay as written
        {"&#0;", "&#0;"},
        {"&#;", "&#;"},
        {"&#123456;", "&#123456;"}, // six digits: as written, the ";" follows as text
        {"&#1234567", "&#1234567"},
        {"&#233;", "\xC3\xA9"},
        // Beyond the Latin-1 names: HTML 4.01 names, Windows-1252 codes, hexadecimal, Unicode.
        {"&mdash;&rsquo;&euro;&trade;&hellip;&alpha;&Omega;",
         "\xE2\x80\x94\xE2\x80\x99\xE2\x82\xAC\xE2\x84\xA2\xE2\x80\xA6\xCE\xB1\xCE\xA9"},
        {"&#151;&#128;", "\xE2\x80\x94\xE2\x82\xAC"},
        {"&#8212;", "\xE2\x80\x94"},
        {"&#x41;&#X2014;", "A\xE2\x80\x94"},
        {"&#x1F4D6;", "\xF0\x9F\x93\x96"},
        {"&#xD800;", "&#xD800;"}, // not a character
        {"&#x;", "&#x;"},
        {"&#x10FFFF;", "&#x10FFFF;"}, // six digits
        // Names as long as the table's longest (eight letters) are read whole.
        {"&epsilon;&thetasym;&Omicron;", "\xCE\xB5\xCF\x91\xCE\x9F"},
        {"&thetasym", "\xCF\x91"},
        {"&thetasymx;", "&thetasymx;"},
        {"&abcdefgh;", "&abcdefgh;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.html), c.text) << c.html;
}

TEST(Entities, NamesLongerThanTheTablesEndTheEntityThere) {
    using test::Strings;
    EXPECT_EQ(kMaxEntityNameLength, 8); // thetasym
    EXPECT_EQ(test::Symbols("&abcdefgh;"), Strings({"symText '&abcdefgh;'"}));
    EXPECT_EQ(test::Symbols("&thetasymx;"), Strings({"symText '&thetasymx'", "symText ';'"}));
    EXPECT_EQ(test::Symbols("&#123456;"), Strings({"symText '&#123456'", "symText ';'"}));
}

TEST(Entities, TheLatinOneRowsRunInCodeOrder) {
    const char32_t* names[] = {U"nbsp", U"iexcl", U"sect", U"times", U"szlig", U"divide", U"yuml"};
    const char32_t codes[] = {160, 161, 167, 215, 223, 247, 255};
    for (std::size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(LookupEntity(names[i]), codes[i]);
    EXPECT_FALSE(LookupEntity(U"Nbsp"));
}

} // namespace
} // namespace lectorn
