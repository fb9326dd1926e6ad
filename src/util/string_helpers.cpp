#include "util/string_helpers.h"

#include <climits>

namespace lectorn {
namespace {

template <class S> S Trim(std::basic_string_view<typename S::value_type> s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::uint32_t(std::make_unsigned_t<typename S::value_type>(s[b])) <= 32)
        ++b;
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
        if (v > (long long)INT_MAX + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

} // namespace lectorn
