#pragma once

#include <cstdint>

namespace lectorn {

// a * b / c computed in 64 bits and rounded to the nearest integer (halves away from zero);
// -1 when c is 0, as layout code expects from the desktop's own helper.
constexpr int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const std::int64_t p = std::int64_t(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const std::uint64_t ap = p < 0 ? std::uint64_t(-p) : std::uint64_t(p);
    const std::uint64_t ac = c < 0 ? std::uint64_t(-std::int64_t(c)) : std::uint64_t(c);
    const std::uint64_t q = (ap + ac / 2) / ac;
    return negative ? -int(q) : int(q);
}

} // namespace lectorn
