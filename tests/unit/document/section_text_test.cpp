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
    // Lengths around the eight- and sixteen-at-a-time copies, code points at the ends of the
    // byte and 16-bit ranges and beyond them, placed in the first block, a later one and the
    // tail; the text appended whole, and in two pieces that widen what the first one held.
    for (std::size_t n : {1u, 7u, 8u, 9u, 17u, 40u})
        for (std::size_t at : {std::size_t(0), n / 2, n - 1})
            for (char32_t c :
                 {U'\u00ff', U'\u0100', U'\u2019', U'\uffff', U'\U00010000', U'\U0001f600'})
                for (bool split : {false, true}) {
                    const std::u32string expected = TextWith(n, at, c);
                    TSectionText text;
                    text.append(U"x");
                    if (split) {
                        text.append(std::u32string_view(expected).substr(0, at));
                        text.append(std::u32string_view(expected).substr(at));
                    } else {
                        text.append(expected);
                    }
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

TEST(SectionText, ACopyHoldsTheSameCodePointsInPlaceOrOnTheHeap) {
    // Each width, in place and on the heap, copied over an empty text and over a longer one.
    for (std::size_t n : {1u, 2u, 4u, 8u, 9u, 40u})
        for (char32_t c : {U'z', U'\u2019', U'\U0001f600'}) {
            TSectionText from;
            from.append(TextWith(n, n - 1, c));
            for (bool over : {false, true}) {
                TSectionText copy;
                if (over)
                    copy.append(TextWith(60, 3, U'\U00010000'));
                copy.assign(from);
                EXPECT_EQ(copy.str(), from.str()) << n << " " << over;
                EXPECT_EQ(copy.size(), n);
                EXPECT_EQ(copy.find(std::u32string(1, c), n - 1), n - 1);
            }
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
    // Eight bytes are held in place: eight Latin-1 characters, four of 16 bits or two beyond.
    // Growing past them, widening within them or out of them, and shrinking back into them
    // each move the units, which must all come along.
    struct TStep {
        std::u32string Append;
        bool Shrink;
        std::size_t Capacity; // after the step
    };
    const TStep steps[] = {
        {U"abcdefgh", false, 8},    // bytes, in place
        {U"\u00e9", false, 16},     // past them: 9 on the heap, doubled
        {U"\u2019", false, 16},     // widened on the heap
        {U"", true, 10},            // given back
        {U"\U0001f600", false, 20}, // widened and grown
        {U"", true, 11},
    };
    TSectionText text;
    std::u32string expected;
    for (const TStep& step : steps) {
        text.append(step.Append);
        expected += step.Append;
        if (step.Shrink)
            text.shrink_to_fit();
        EXPECT_EQ(text.str(), expected);
        EXPECT_EQ(text.capacity(), step.Capacity) << text.size();
        EXPECT_EQ(text.back(), expected.back());
    }

    // Back into place from the heap, then widened there and out of it.
    TSectionText word;
    word.reserve(384);
    word.append(U"a\u00e9");
    word.shrink_to_fit();
    EXPECT_EQ(word.capacity(), 8u);
    word.append(U"\u2019");
    EXPECT_EQ(word.capacity(), 4u);
    EXPECT_EQ(word.str(), U"a\u00e9\u2019");
    word.append(U"\U0001f600");
    EXPECT_EQ(word.str(), U"a\u00e9\u2019\U0001f600");
    EXPECT_EQ(word.find(U"\U0001f600", 0), 3u);
    EXPECT_EQ(word[1], U'\u00e9');
}

} // namespace
} // namespace lectorn
