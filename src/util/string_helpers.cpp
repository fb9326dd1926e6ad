/*
 * Trims, compares and converts text by character code alone, without a locale: letters outside
 * ASCII pass unchanged, in UTF-8 bytes as in UTF-32. The narrow and wide overloads of trimming and
 * comparing share a template each, so both widths follow one rule. Changing case never changes a
 * length. The two extension tests compare literally and so need the upper-cased result of
 * UpperExtension, not a raw file name.
 */
#include "util/string_helpers.h"

#include <climits>

namespace lectorn {
namespace {

template <class S> S Trim(std::basic_string_view<typename S::value_type> s) {
    std::size_t b = 0, e = s.size();
    // Bytes from 128 up, the parts of UTF-8 characters, count as unsigned and so are not taken for
    // blanks.
    while (b < e && std::uint32_t(std::make_unsigned_t<typename S::value_type>(s[b])) <= 32)
        ++b;
    // Stopping at b covers a text of blanks only: b has already reached the end, and the result is
    // empty.
    while (e > b && std::uint32_t(std::make_unsigned_t<typename S::value_type>(s[e - 1])) <= 32)
        --e;
    return S(s.substr(b, e - b));
}

} // namespace

std::u32string TrimBlanks(std::u32string_view s) {
    return Trim<std::u32string>(s);
}
std::string TrimBlanks(std::string_view s) {
    return Trim<std::string>(s);
}

std::u32string UpperAscii(std::u32string_view s) {
    std::u32string out(s);
    for (char32_t& c : out)
        if (c >= U'a' && c <= U'z')
            c -= 32;
    return out;
}

std::u32string LowerAscii(std::u32string_view s) {
    std::u32string out(s);
    for (char32_t& c : out)
        if (c >= U'A' && c <= U'Z')
            c += 32;
    return out;
}

namespace {

template <class C> C FoldAscii(C c) {
    return (c >= C('A') && c <= C('Z')) ? C(c + 32) : c;
}

template <class View> bool EqualsFolded(View a, View b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

} // namespace

bool EqualsIgnoringAsciiCase(std::u32string_view a, std::u32string_view b) {
    return EqualsFolded(a, b);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return EqualsFolded(a, b);
}

std::size_t FindIgnoringAsciiCase(std::string_view s, std::string_view lowerWhat) {
    if (s.size() < lowerWhat.size())
        return std::string::npos;
    // An empty lowerWhat matches at index 0, even in an empty s.
    for (std::size_t i = 0; i + lowerWhat.size() <= s.size(); ++i) {
        bool match = true;
        for (std::size_t j = 0; j < lowerWhat.size() && match; ++j) {
            char c = s[i + j];
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
            match = c == lowerWhat[j];
        }
        if (match)
            return i;
    }
    return std::string::npos;
}

std::string UpperExtension(std::string_view path) {
    // The dot is looked for behind the last "/" only, so "dir.old/readme" has no extension.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    // The dot and up to four characters: ".xhtml" becomes ".XHTM".
    std::string ext(name.substr(dot, 5));
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return ext;
}

bool IsHtmlExtension(std::string_view e) {
    return e == ".HTM" || e == ".HTML";
}

bool IsPictureExtension(std::string_view e) {
    return e == ".BMP" || e == ".GIF" || e == ".JPG" || e == ".JPEG" || e == ".PNG";
}

std::string Utf8Prefix(std::string text, std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Steps back over continuation bytes (10xxxxxx). "é" is C3 A9, so "aé" cut to 2 bytes
        // would start the rest at A9; cut falls to 1 and "a" remains.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

bool StrToInt(std::u32string_view s, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == U'+' || s[i] == U'-')) {
        negative = s[i] == U'-';
        ++i;
    }
    if (i == s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < U'0' || s[i] > U'9')
            return false;
        v = v * 10 + (s[i] - U'0');
        // One above INT_MAX is let through for the sake of "-2147483648". Stopping here also keeps
        // v from overflowing, however many digits follow.
        if (v > (long long)INT_MAX + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    // Written on success only; after a failure the caller's value is as it was.
    value = int(v);
    return true;
}

} // namespace lectorn
