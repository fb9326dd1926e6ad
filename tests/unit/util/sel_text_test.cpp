/*
 * Checks three sinks that take selected text through AppendText and AppendTextLine and finish with
 * Terminate: one only counts, one fills a caller's buffer and one fills the clipboard. Terminate
 * returns the final count, which includes the closing zero for the buffer and the clipboard but
 * not for the counter.
 */
#include "util/sel_text.h"

#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace lectorn {
namespace {

TEST(SelText, CountingSkipsMarkersAndCountsLineBreaks) {
    SelTextCount count;
    // The literal is split because a hex escape takes every hex digit after it, so "\x04c" would
    // be one character.
    count.AppendText(U"ab\x04"
                     U"c\x02");
    count.AppendTextLine(U"");
    EXPECT_EQ(count.Terminate(), 4); // a line break is one character on Linux
    SelTextCount onlyImage;
    onlyImage.AppendText(U"\x04");
    EXPECT_EQ(onlyImage.Terminate(), 0);
}

TEST(SelText, AFixedBufferKeepsWhatFits) {
    std::vector<char32_t> buffer(6, U'#');
    SelTextBuf sink(buffer.data(), 6);
    sink.AppendText(U"abc");
    sink.AppendTextLine(U"de");
    EXPECT_EQ(sink.CharCount, 5);
    // Five letters and the closing zero fill the six places, so the line break after "de" is
    // dropped.
    EXPECT_EQ(sink.Terminate(), 6);
    EXPECT_EQ(std::u32string(buffer.data()), U"abcde");
}

TEST(SelText, TheClipboardGetsTheWholeTextWithLinuxLineEnds) {
    ClipBuffer sink;
    const std::u32string longText(40000, U'x');
    sink.AppendTextLine(longText);
    sink.AppendText(U"caf\u00E9");
    EXPECT_EQ(sink.Terminate(), 40000 + 1 + 4 + 1);
    const std::string clip = ClipboardText();
    EXPECT_EQ(clip.size(), 40000u + 1 + 5);
    EXPECT_EQ(clip.substr(40000), "\ncaf\xC3\xA9");
    ClipBuffer empty;
    empty.AppendText(U"\x04");
    EXPECT_EQ(empty.Terminate(), 1);
    EXPECT_EQ(ClipboardText(), "");
}

} // namespace
} // namespace lectorn
