/*
 * Keeps a growing text in 16-bit units and changes it over to 32-bit ones the first time an append
 * brings a code point above 0xffff. FUnits32 tells which form is in use, and FSize counts the
 * valid units in both. The change goes one way: Widen copies the old units and frees them, and
 * later appends go straight to the wide string. Searching and copying pass through Visit, so one
 * loop serves both widths.
 */
#include "document/section_text.h"

#include <algorithm>
#include <cstring>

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
    // Adding -0x8000 wraps in 16 bits and undoes the first shift: 0xffff becomes 0x7fff, survives
    // the packing and returns to 0xffff.
    const __m128i bias16 = _mm_set1_epi16(-0x8000);
    __m128i high = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
        // High bits are only collected here and tested once after the loop, which keeps the loop
        // free of branches.
        high = _mm_or_si128(high, _mm_or_si128(a, b));
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(packed, bias16));
    }
    // The shift leaves zero in the upper half of each lane, so the mask is 0xffff only if no upper
    // half had a bit set.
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

// capacity must be at least FSize, as all valid units are copied.
void TSectionText::Reallocate16(std::size_t capacity) {
    auto units = std::make_unique_for_overwrite<char16_t[]>(capacity);
    if (FSize != 0)
        std::memcpy(units.get(), FUnits16.get(), FSize * sizeof(char16_t));
    FUnits16 = std::move(units);
    FCapacity16 = capacity;
}

void TSectionText::append(std::u32string_view s) {
    if (!FUnits32) {
        if (FSize + s.size() > FCapacity16)
            Reallocate16(std::max(FSize + s.size(), 2 * FCapacity16));
        // FSize moves only on success, so units left by a failed attempt lie past the end and
        // Widen ignores them.
        if (Narrow(s.data(), s.size(), FUnits16.get() + FSize)) {
            FSize += s.size();
            return;
        }
        Widen();
    }
    FUnits32->append(s);
    FSize = FUnits32->size();
}

void TSectionText::Widen() {
    auto wide = std::make_unique<std::u32string>();
    wide->reserve(std::max(FCapacity16, FSize + 1));
    wide->assign(FUnits16.get(), FUnits16.get() + FSize);
    FUnits32 = std::move(wide);
    FUnits16.reset();
    FCapacity16 = 0;
}

void TSectionText::reserve(std::size_t n) {
    if (FUnits32)
        FUnits32->reserve(n);
    else if (n > FCapacity16)
        Reallocate16(n);
}

void TSectionText::shrink_to_fit() {
    if (FUnits32)
        FUnits32->shrink_to_fit();
    else if (FCapacity16 > FSize)
        Reallocate16(FSize);
}

std::size_t TSectionText::find(std::u32string_view s, std::size_t from) const {
    if (s.empty())
        return from <= FSize ? from : std::u32string::npos;
    return Visit([&](const auto* units) -> std::size_t {
        const char32_t first = s[0];
        // The bound keeps units[i + k] inside the text and ends the search at once when from is
        // too large.
        for (std::size_t i = from; i + s.size() <= FSize; ++i) {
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
    pos = std::min(pos, FSize);
    // pos is limited first, so this subtraction cannot wrap.
    n = std::min(n, FSize - pos);
    return Visit([&](const auto* units) { return std::u32string(units + pos, units + pos + n); });
}

} // namespace lectorn
