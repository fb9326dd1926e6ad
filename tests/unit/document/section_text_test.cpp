#include "document/section_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lectorn {
namespace {

// A text of n code points: ASCII with one given code point at position at.
std::u32string TextWith(std::size_t n, std::size_t at, char32_t c) {
    std::u32string s;
    for (std::size_t i = 0; i < n; ++i)
        s += char32_t(U'a' + i % 26);
    if (at < n)
        s[at] = c;
    return s;
}

TEST(SectionText, HoldsEveryCodePointAtItsIndex) {
    // Lengths around the eight-at-a-time copy, code points at the ends of the 16-bit
    // range and beyond it, placed in the first block, a later one and the tail.
    for (std::size_t n : {1u, 7u, 8u, 9u, 17u, 40u})
        for (std::size_t at : {std::size_t(0), n / 2, n - 1})
            for (char32_t c : {U'\u00e9', U'\u2019', U'\uffff', U'\U00010000', U'\U0001f600'}) {
                const std::u32string expected = TextWith(n, at, c);
                TSectionText text;
                text.append(U"x");
                text.append(expected);
                text.append(U"yz");
                const std::u32string all = U"x" + expected + U"yz";
                ASSERT_EQ(text.size(), all.size());
                EXPECT_EQ(text.str(), all) << "n=" << n << " at=" << at << " c=" << unsigned(c);
                EXPECT_EQ(text[at + 1], c);
                EXPECT_EQ(text.back(), U'z');
                EXPECT_EQ(text.substr(at + 1, 2), all.substr(at + 1, 2));
                EXPECT_EQ(text.find(std::u32string(1, c), 0), at + 1);
            }
}

TEST(SectionText, FindsFromAPositionAndGrowsAcrossAppends) {
    TSectionText text;
    for (int i = 0; i < 100; ++i)
        text.append(U"one \u2019two\u2019 ");
    text.shrink_to_fit();
    EXPECT_EQ(text.size(), 1000u);
    EXPECT_EQ(text.find(U"\u2019two", 0), 4u);
    EXPECT_EQ(text.find(U"\u2019two", 5), 14u);
    EXPECT_EQ(text.find(U"three", 0), std::u32string::npos);
    EXPECT_EQ(text.find(U"two\u2019 ", 995), 995u);
    EXPECT_EQ(text.find(U"two\u2019 ", 996), std::u32string::npos);
    text.append(U"\U0001f600");
    EXPECT_EQ(text.find(U"\U0001f600", 0), 1000u);
    EXPECT_EQ(text.find(U"\u2019two", 990), 994u);
    EXPECT_EQ(text.str().substr(990), U"one \u2019two\u2019 \U0001f600");
}

TEST(SectionText, KeepsItsUnitsAcrossMovesInAndOutOfPlace) {
    // A short text is held in place: growing past it, shrinking back into it and widening
    // from it each move the units, which must all come along.
    TSectionText text;
    text.append(U"ab");
    EXPECT_EQ(text.capacity(), 4u);
    text.append(U"cd");
    EXPECT_EQ(text.str(), U"abcd");
    text.append(U"e");
    EXPECT_EQ(text.str(), U"abcde");
    EXPECT_GE(text.capacity(), 5u);
    text.reserve(400);
    EXPECT_EQ(text.capacity(), 400u);
    text.shrink_to_fit();
    EXPECT_EQ(text.capacity(), 5u);
    EXPECT_EQ(text.str(), U"abcde");

    TSectionText fromHeap;
    fromHeap.reserve(384);
    fromHeap.append(U"\u2019 ");
    fromHeap.shrink_to_fit();
    EXPECT_EQ(fromHeap.capacity(), 4u);
    EXPECT_EQ(fromHeap.str(), U"\u2019 ");
    fromHeap.append(U"\U0001f600");
    EXPECT_EQ(fromHeap.str(), U"\u2019 \U0001f600");
    fromHeap.shrink_to_fit();
    EXPECT_EQ(fromHeap.find(U"\U0001f600", 0), 2u);
}

} // namespace
} // namespace lectorn
