// Sinks for selected text: the document hands every selected character to one of these,
// which count it, collect it, or put it on the clipboard. Marker characters (2, a form
// control; 4, an image) never reach the text.
#pragma once

#include <string>
#include <string_view>

namespace lectorn {

// The line break of copied text, as the platform's other programs paste it.
#ifdef _WIN32
inline constexpr std::u32string_view kLineEnd = U"\r\n";
#else
inline constexpr std::u32string_view kLineEnd = U"\n";
#endif

class SelTextCount {
public:
    virtual ~SelTextCount() = default;
    // Takes the characters of text that are not markers.
    virtual void AppendText(std::u32string_view text);
    // AppendText, then a line break (kLineEnd).
    void AppendTextLine(std::u32string_view text);
    // Finishes the text; the number of characters (line breaks included).
    virtual int Terminate();

    int CharCount = 0;
};

// Collects into a fixed-capacity buffer of the caller's (the terminating zero included);
// characters beyond it are dropped.
class SelTextBuf : public SelTextCount {
public:
    SelTextBuf(char32_t* buffer, int bufSize) : TextBuf(buffer), BufSize(bufSize) {}
    void AppendText(std::u32string_view text) override;
    // Writes the terminating zero; returns CharCount + 1.
    int Terminate() override;

    char32_t* TextBuf;
    int BufSize;
};

// Collects the whole selection, however long, and puts it on the clipboard as plain text.
class ClipBuffer : public SelTextCount {
public:
    void AppendText(std::u32string_view text) override;
    int Terminate() override;

    std::u32string Text;
};

} // namespace lectorn
