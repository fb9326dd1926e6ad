// Decoding of book input (HTML, text, include blocks) to one code point per character.
#pragma once

#include <cstdint>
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

// Code pages a book may declare besides the Windows ones; kCodePageUtf8 reads as UTF-8.
constexpr int kCodePageIso8859_2 = 28592;
constexpr int kCodePageIso8859_5 = 28595;
constexpr int kCodePageIso8859_7 = 28597;
constexpr int kCodePageIso8859_9 = 28599;
constexpr int kCodePageKoi8R = 20866;
constexpr int kCodePageUtf8 = 65001;

// The code page of a character-set name as books declare it ("windows-1251", "ISO-8859-5",
// "koi8-r", "utf-8", ...; case and blanks do not matter), 0 for names not known. ISO-8859-1
// and US-ASCII read as 1252, which holds them.
int CodePageForCharsetName(std::string_view name);

// The character a byte stands for in a code page (1250..1258 and the declared ones above;
// others read as 1252).
char32_t DecodeCodePageByte(int codePage, unsigned char byte);

// Input that starts with a UTF-16 or UTF-32 byte-order mark, as UTF-8 with its own mark;
// empty for any other input. Unpaired surrogates and values past U+10FFFF become U+FFFD.
std::string TranscodeWideInput(std::string_view bytes);

// Decodes input: UTF-8 when LooksLikeUtf8 (the byte-order mark dropped), else one character
// per byte in codePage when one is given (not 0), else in the code page of charSet.
std::u32string DecodeInput(std::string_view bytes, int charSet, int codePage = 0);

// Reads input one character at a time, decoding as DecodeInput would, without holding a
// decoded copy of the whole input. The bytes must outlive the decoder.
class TByteDecoder {
public:
    TByteDecoder(std::string_view bytes, int charSet, int codePage = 0);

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
// The same, appended to out.
void AppendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 sequence at p (p < end) into cp. Returns its length, 0 when it is invalid
// (overlong forms, surrogates and values above U+10FFFF are invalid).
int DecodeUtf8Sequence(const std::uint8_t* p, const std::uint8_t* end, char32_t& cp);

} // namespace lectorn
