/*
 * Turns book input into code points and code points back into UTF-8. The choice between UTF-8 and
 * an 8-bit code page is made once for the whole input by LooksLikeUtf8, and bytes that pass as
 * UTF-8 override the character set or code page asked for. DecodeInput applies that choice to a
 * whole buffer and TByteDecoder to one character at a time, with the same result.
 * TranscodeWideInput is a step before them: it puts a UTF-8 mark on its output, which makes both
 * decoders take it as UTF-8.
 */
#include "platform/encoding.h"

#include <cstdint>

namespace lectorn {
namespace {

#include "platform/codepage_tables.inc"

// The table for the upper half of a code page, indexed by byte minus 0x80, so callers must handle
// bytes below 0x80 themselves. Any number without a case, 0 and kCodePageUtf8 included, gets the
// 1252 table, so the result needs no null check.
const char16_t* CodePageTable(int codePage) {
    switch (codePage) {
    case 1250:
        return kCodePage1250;
    case 1251:
        return kCodePage1251;
    case 1253:
        return kCodePage1253;
    case 1254:
        return kCodePage1254;
    case 1255:
        return kCodePage1255;
    case 1256:
        return kCodePage1256;
    case 1257:
        return kCodePage1257;
    case 1258:
        return kCodePage1258;
    case kCodePageIso8859_2:
        return kCodePage28592;
    case kCodePageIso8859_5:
        return kCodePage28595;
    case kCodePageIso8859_7:
        return kCodePage28597;
    case kCodePageIso8859_9:
        return kCodePage28599;
    case kCodePageKoi8R:
        return kCodePage20866;
    default:
        return kCodePage1252;
    }
}

bool HasBom(std::string_view b) {
    return b.size() >= 3 && std::uint8_t(b[0]) == 0xEF && std::uint8_t(b[1]) == 0xBB &&
           std::uint8_t(b[2]) == 0xBF;
}

} // namespace

// The lead byte gives the length and the first bits, and each following byte adds six more. E2 82
// AC starts with 2, becomes 0x82, then 0x20AC, and returns 3. After a return of 0 cp may hold a
// partial value, so callers must test the length first.
int DecodeUtf8Sequence(const std::uint8_t* p, const std::uint8_t* end, char32_t& cp) {
    const std::uint8_t b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        // The smallest value that needs this length; anything below it is an overlong form and is
        // refused at the end.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // Continuation bytes 80..BF and bytes F8..FF cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of input is invalid; this must be tested before the loop reads
    // p[i].
    if (end - p < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 80 gives 0, below the minimum 0x80, and F4 90 80 80 gives 0x110000, past the last code
    // point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

int CodePageForCharSet(int charSet) {
    switch (charSet) {
    case EASTEUROPE_CHARSET:
        return 1250;
    case RUSSIAN_CHARSET:
        return 1251;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case HEBREW_CHARSET:
        return 1255;
    case ARABIC_CHARSET:
        return 1256;
    case BALTIC_CHARSET:
        return 1257;
    case VIETNAMESE_CHARSET:
        return 1258;
    default:
        return 1252;
    }
}

// A mark settles it even if later bytes are invalid; those then decode to U+FFFD. Without a mark,
// a single bad sequence makes the whole input 8-bit. Pure ASCII gives false, which does no harm
// because bytes below 0x80 bypass the code page tables.
bool LooksLikeUtf8(std::string_view bytes) {
    if (HasBom(bytes))
        return true;
    auto p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto end = p + bytes.size();
    bool multiByte = false;
    while (p < end) {
        // Fast path over ASCII, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t w;
            __builtin_memcpy(&w, p, 8);
            // Tests the top bit of all eight bytes at once, so the machine's byte order does not
            // matter.
            if (w & 0x8080808080808080ull)
                break;
            p += 8;
        }
        // The fast loop may stop exactly at the end, where *p must not be read.
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const int len = DecodeUtf8Sequence(p, end, cp);
        if (len == 0)
            return false;
        multiByte = true;
        p += len;
    }
    return multiByte;
}

std::u32string FromUtf8(std::string_view utf8) {
    // Never more characters than bytes: write into a sized buffer, then cut it to length.
    std::u32string out(utf8.size(), U'\0');
    char32_t* o = out.data();
    auto p = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            *o++ = *p++;
            continue;
        }
        char32_t cp;
        const int len = DecodeUtf8Sequence(p, end, cp);
        // One bad byte gives one U+FFFD and decoding resumes at the next byte: E2 82 41 becomes
        // U+FFFD, U+FFFD, "A". This also keeps the output within the buffer sized by the byte
        // count.
        if (len == 0) {
            *o++ = 0xFFFD;
            ++p;
        } else {
            *o++ = cp;
            p += len;
        }
    }
    out.resize(std::size_t(o - out.data()));
    return out;
}

char32_t DecodeCodePageByte(int codePage, unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(CodePageTable(codePage)[byte - 0x80]);
}

int CodePageForCharsetName(std::string_view name) {
    std::string n;
    // Blanks, tabs and quotes are dropped wherever they stand, and only ASCII letters are lowered,
    // so " 'Windows-1251' " is looked up as windows-1251.
    for (char c : name)
        if (c != ' ' && c != '\t' && c != '"' && c != '\'')
            n.push_back(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
    static constexpr struct {
        std::string_view Name;
        int CodePage;
    } kNames[] = {
        {"utf-8", kCodePageUtf8},
        {"utf8", kCodePageUtf8},
        {"iso-8859-1", 1252},
        {"iso8859-1", 1252},
        {"latin1", 1252},
        {"l1", 1252},
        {"iso_8859-1", 1252},
        {"us-ascii", 1252},
        {"ascii", 1252},
        {"iso-8859-2", kCodePageIso8859_2},
        {"iso8859-2", kCodePageIso8859_2},
        {"iso_8859-2", kCodePageIso8859_2},
        {"latin2", kCodePageIso8859_2},
        {"iso-8859-5", kCodePageIso8859_5},
        {"iso8859-5", kCodePageIso8859_5},
        {"iso_8859-5", kCodePageIso8859_5},
        {"cyrillic", kCodePageIso8859_5},
        {"iso-8859-7", kCodePageIso8859_7},
        {"iso8859-7", kCodePageIso8859_7},
        {"iso_8859-7", kCodePageIso8859_7},
        {"greek", kCodePageIso8859_7},
        {"iso-8859-9", kCodePageIso8859_9},
        {"iso8859-9", kCodePageIso8859_9},
        {"iso_8859-9", kCodePageIso8859_9},
        {"latin5", kCodePageIso8859_9},
        {"koi8-r", kCodePageKoi8R},
        {"koi8r", kCodePageKoi8R},
        {"koi8", kCodePageKoi8R},
    };
    for (const auto& row : kNames)
        if (n == row.Name)
            return row.CodePage;
    // windows-1250 .. windows-1258, also written cp1251 or x-cp1251.
    for (std::string_view prefix : {"windows-", "cp", "x-cp", "cp-"}) {
        // The exact length leaves four characters after the prefix, so "cp12510" does not match.
        if (n.size() == prefix.size() + 4 && n.compare(0, prefix.size(), prefix) == 0) {
            const std::string digits = n.substr(prefix.size());
            // Between strings of four digits, text order is number order, and stoi can only
            // receive digits here.
            if (digits >= "1250" && digits <= "1258" &&
                digits.find_first_not_of("0123456789") == std::string::npos)
                return std::stoi(digits);
        }
    }
    return 0;
}

std::string TranscodeWideInput(std::string_view bytes) {
    auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[i])); };
    int unit = 0;
    bool big = false;
    // The four-byte marks are tested first, because FF FE 00 00 also begins with the two-byte mark
    // FF FE.
    if (bytes.size() >= 4 && b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0)
        unit = 4;
    else if (bytes.size() >= 4 && b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF)
        unit = 4, big = true;
    else if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE)
        unit = 2;
    else if (bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF)
        unit = 2, big = true;
    if (unit == 0)
        return {};
    // Joins one unit's bytes in the order the mark told: big-endian 04 10 gives 0x0410, and
    // little-endian 10 04 gives the same.
    auto read = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (int k = 0; k < unit; ++k)
            v |= b(i + std::size_t(k)) << (8 * (big ? unit - 1 - k : k));
        return v;
    };
    std::string out = "\xEF\xBB\xBF";
    out.reserve(bytes.size() + 3);
    const std::size_t u = std::size_t(unit);
    // Starts after the mark, which is exactly one unit long; an incomplete unit at the end is
    // dropped.
    for (std::size_t i = u; i + u <= bytes.size(); i += u) {
        std::uint32_t v = read(i);
        if (unit == 2 && v >= 0xD800 && v <= 0xDBFF) {
            // With no unit left, low is 0, which fails the range test below and leaves the high
            // surrogate unpaired.
            const std::uint32_t low = i + 2 * u <= bytes.size() ? read(i + u) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half is
                // consumed only when the pair is good; otherwise the next turn reads that unit by
                // itself.
                v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                i += u;
            }
        }
        // Surrogates must go here, since AppendUtf8 would write one as three bytes that
        // DecodeUtf8Sequence refuses.
        if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
            v = 0xFFFD;
        out += ToUtf8(char32_t(v));
    }
    return out;
}

std::u32string DecodeInput(std::string_view bytes, int charSet, int codePage) {
    if (LooksLikeUtf8(bytes))
        return FromUtf8(HasBom(bytes) ? bytes.substr(3) : bytes);
    // Used only when the bytes are not UTF-8; a code page other than 0 wins over the character
    // set.
    const char16_t* table = CodePageTable(codePage ? codePage : CodePageForCharSet(charSet));
    std::u32string out(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = std::uint8_t(bytes[i]);
        out[i] = b < 0x80 ? char32_t(b) : char32_t(table[b - 0x80]);
    }
    return out;
}

// Scans the input up front to settle the encoding, so that Next need not look ahead. FTable stays
// null for UTF-8, where Next leaves before using it.
TByteDecoder::TByteDecoder(std::string_view bytes, int charSet, int codePage)
    : FBytes(bytes), FUtf8(LooksLikeUtf8(bytes)) {
    if (FUtf8 && HasBom(bytes))
        FPos = 3;
    if (!FUtf8)
        FTable = CodePageTable(codePage ? codePage : CodePageForCharSet(charSet));
}

// Called by Next for a byte of 0x80 or more in UTF-8 input. It moves one byte past an invalid
// sequence, as FromUtf8 does, so both yield the same characters.
char32_t TByteDecoder::NextMultiByte() {
    auto p = reinterpret_cast<const std::uint8_t*>(FBytes.data()) + FPos;
    const auto end = reinterpret_cast<const std::uint8_t*>(FBytes.data()) + FBytes.size();
    char32_t cp;
    const int len = DecodeUtf8Sequence(p, end, cp);
    if (len == 0) {
        ++FPos;
        return 0xFFFD;
    }
    FPos += std::size_t(len);
    return cp;
}

// The reverse of DecodeUtf8Sequence: U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        // The UTF-8 bytes of U+FFFD, standing in for a value past the last code point.
        out += "\xEF\xBF\xBD";
    }
}

std::string ToUtf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    // Exact for ASCII; other characters take two to four bytes, so the string may still grow.
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80)
            out.push_back(char(c));
        else
            out += ToUtf8(c);
    }
    return out;
}

} // namespace lectorn
