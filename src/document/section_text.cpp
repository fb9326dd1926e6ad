#include "document/section_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lectorn {
namespace {

// Copies n code points to 16-bit units; returns false, with out partly written, when one of
// them is beyond the Basic Multilingual Plane.
bool Narrow(const char32_t* in, std::size_t n, char16_t* out) {
    std::size_t i = 0;
    char32_t beyond = 0;
#if defined(__SSE2__)
    // Eight at a time: signed saturation packs 0..0xffff exactly once shifted by 0x8000.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    const __m128i bias16 = _mm_set1_epi16(-0x8000);
    __m128i high = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
        high = _mm_or_si128(high, _mm_or_si128(a, b));
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(packed, bias16));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi32(high, 16), _mm_setzero_si128())) != 0xffff)
        return false;
#endif
    for (; i < n; ++i) {
        out[i] = static_cast<char16_t>(in[i]);
        beyond |= in[i] >> 16;
    }
    return beyond == 0;
}

} // namespace

TSectionText::~TSectionText() {
    FreeStorage();
}

void TSectionText::FreeStorage() {
    if (Wide())
        delete FUnits32;
    else if (!Local())
        delete[] FUnits16;
}

void TSectionText::Reallocate16(std::size_t capacity) {
    capacity = std::min(capacity, std::size_t(INT32_MAX));
    // Default-initialised: nothing is filled that is about to be overwritten.
    char16_t* units = capacity > kLocalUnits ? new char16_t[capacity] : nullptr;
    const char16_t* old = Units16();
    if (units) {
        if (FSize != 0)
            std::memcpy(units, old, FSize * sizeof(char16_t));
        FreeStorage();
        FUnits16 = units;
        FCapacity16 = std::uint32_t(capacity);
    } else if (!Local()) {
        char16_t local[kLocalUnits];
        std::memcpy(local, old, FSize * sizeof(char16_t));
        FreeStorage();
        std::memcpy(FLocal, local, sizeof local);
        FCapacity16 = kLocalUnits;
    }
}

void TSectionText::append(std::u32string_view s) {
    // Cursor indexes are ints.
    if (s.size() > std::size_t(INT32_MAX) - FSize)
        throw std::length_error("section text too long");
    if (!Wide()) {
        if (FSize + s.size() > FCapacity16)
            Reallocate16(std::max(FSize + s.size(), 2 * std::size_t(FCapacity16)));
        if (Narrow(s.data(), s.size(), Units16() + FSize)) {
            FSize += std::uint32_t(s.size());
            return;
        }
        Widen();
    }
    FUnits32->append(s);
    FSize = std::uint32_t(FUnits32->size());
}

void TSectionText::Widen() {
    auto wide = std::make_unique<std::u32string>();
    wide->reserve(std::max(std::size_t(FCapacity16), std::size_t(FSize) + 1));
    const char16_t* units = Units16();
    wide->assign(units, units + FSize);
    FreeStorage();
    FUnits32 = wide.release();
    FCapacity16 = kWideText;
}

void TSectionText::reserve(std::size_t n) {
    if (Wide())
        FUnits32->reserve(n);
    else if (n > FCapacity16)
        Reallocate16(n);
}

void TSectionText::shrink_to_fit() {
    if (Wide())
        FUnits32->shrink_to_fit();
    else if (!Local() && FCapacity16 > FSize)
        Reallocate16(FSize);
}

std::size_t TSectionText::find(std::u32string_view s, std::size_t from) const {
    if (s.empty())
        return from <= size() ? from : std::u32string::npos;
    return Visit([&](const auto* units) -> std::size_t {
        const char32_t first = s[0];
        for (std::size_t i = from; i + s.size() <= size(); ++i) {
            if (units[i] != first)
                continue;
            std::size_t k = 1;
            while (k < s.size() && units[i + k] == s[k])
                ++k;
            if (k == s.size())
                return i;
        }
        return std::u32string::npos;
    });
}

std::u32string TSectionText::substr(std::size_t pos, std::size_t n) const {
    pos = std::min(pos, size());
    n = std::min(n, size() - pos);
    return Visit([&](const auto* units) { return std::u32string(units + pos, units + pos + n); });
}

} // namespace lectorn
