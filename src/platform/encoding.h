// Decoding of book input (HTML, text, include blocks) to one code point per character.
#pragma once

#include <string>
#include <string_view>

namespace lectorn {

// Character-set numbers as the viewer's CharSet property takes them.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int GREEK_CHARSET = 161;
constexpr int TURKISH_CHARSET = 162;
constexpr int VIETNAMESE_CHARSET = 163;
constexpr int HEBREW_CHARSET = 177;
constexpr int ARABIC_CHARSET = 178;
constexpr int BALTIC_CHARSET = 186;
constexpr int RUSSIAN_CHARSET = 204;
constexpr int EASTEUROPE_CHARSET = 238;

// The Windows code page (1250..1258) that 8-bit input is read in for a character set;
// 1252 for every set without one of its own.
int CodePageForCharSet(int charSet);

// True when the bytes start with a UTF-8 byte-order mark, or are valid UTF-8 holding at least
// one multi-byte sequence (plain ASCII reads the same either way).
bool LooksLikeUtf8(std::string_view bytes);

// The character a byte stands for in a Windows code page (1250..1258; others read as 1252).
char32_t DecodeCodePageByte(int codePage, unsigned char byte);

// Decodes input: UTF-8 when LooksLikeUtf8 (the byte-order mark dropped), else one character
// per byte in the code page of charSet.
std::u32string DecodeInput(std::string_view bytes, int charSet);

// Reads input one character at a time, decoding as DecodeInput would, without holding a
// decoded copy of the whole input. The bytes must outlive the decoder.
class TByteDecoder {
public:
    TByteDecoder(std::string_view bytes, int charSet);

    bool AtEnd() const { return FPos >= FBytes.size(); }
    // The next character; call only when not AtEnd.
    char32_t Next() {
        const unsigned char b = static_cast<unsigned char>(FBytes[FPos]);
        if (b < 0x80) {
            ++FPos;
            return b;
        }
        if (!FUtf8) {
            ++FPos;
            return FTable[b - 0x80];
        }
        return NextMultiByte();
    }
    // The next character when it is plain ASCII, else 0; nothing is consumed (Skip does).
    char32_t PeekAscii() const {
        if (FPos >= FBytes.size())
            return 0;
        const unsigned char b = static_cast<unsigned char>(FBytes[FPos]);
        return b < 0x80 ? b : 0;
    }
    void Skip() { ++FPos; }
    // The bytes not read yet, for callers that scan ASCII stretches themselves.
    std::string_view Rest() const { return FBytes.substr(FPos); }
    void Skip(std::size_t count) { FPos += count; }

private:
    char32_t NextMultiByte();

    std::string_view FBytes;
    std::size_t FPos = 0;
    bool FUtf8;
    const char16_t* FTable = nullptr;
};

// Strict conversions for our own strings (file names, messages); invalid UTF-8 bytes become
// U+FFFD.
std::u32string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);
std::string ToUtf8(char32_t c);

} // namespace lectorn
