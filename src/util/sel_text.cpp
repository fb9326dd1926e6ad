/*
 * Filters marker characters out of selected text and counts what remains, with each sink choosing
 * where it goes. Callers append any number of pieces, then call Terminate once to finish.
 */
#include "util/sel_text.h"

#include "platform/clipboard.h"
#include "platform/encoding.h"

namespace lectorn {
namespace {

constexpr bool IsMarker(char32_t c) {
    return c == 2 || c == 4;
}

} // namespace

void SelTextCount::AppendText(std::u32string_view text) {
    for (char32_t c : text)
        if (!IsMarker(c))
            ++CharCount;
}

void SelTextCount::AppendTextLine(std::u32string_view text) {
    AppendText(text);
    // This call is virtual, so line breaks reach the derived sinks too.
    AppendText(kLineEnd);
}

int SelTextCount::Terminate() {
    return CharCount;
}

void SelTextBuf::AppendText(std::u32string_view text) {
    for (char32_t c : text) {
        if (IsMarker(c))
            continue;
        // Keeps one place for the zero: a buffer of 5 takes 4 characters.
        if (CharCount >= BufSize - 1)
            return;
        TextBuf[CharCount++] = c;
    }
}

int SelTextBuf::Terminate() {
    if (BufSize > 0)
        TextBuf[CharCount] = 0;
    return CharCount + 1;
}

void ClipBuffer::AppendText(std::u32string_view text) {
    for (char32_t c : text) {
        if (IsMarker(c))
            continue;
        Text.push_back(c);
        ++CharCount;
    }
}

int ClipBuffer::Terminate() {
    SetClipboardText(ToUtf8(Text));
    return CharCount + 1;
}

} // namespace lectorn
