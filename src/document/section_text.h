// The text of a section: one code point per cursor index.
#pragma once

#include "util/limits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lectorn {

inline constexpr const char* kParagraphTooLongMessage =
    "A paragraph of more than 536870911 characters cannot be shown";
static_assert(kMaxParagraphLength == 536870911, "the message names the limit");

// Held in the narrowest units its code points fit: bytes while every one is below 256 (a line
// of plain English), 16-bit units while every one is in the Basic Multilingual Plane, as in
// nearly every book, 32-bit units from the first one beyond it. A book's text is most of its
// memory, and the page faults of fresh memory are a large part of opening it. Either way
// index i is the i-th code point.
class TSectionText {
public:
    TSectionText() = default;
    TSectionText(const TSectionText&) = delete;
    TSectionText& operator=(const TSectionText&) = delete;
    ~TSectionText();

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    char32_t operator[](std::size_t i) const;
    char32_t back() const { return (*this)[FSize - 1]; }
    // In code points.
    std::size_t capacity() const { return FShape & kCapacityMask; }

    void append(std::u32string_view s);
    // Makes this text a copy of other, in units of the same width.
    void assign(const TSectionText& other);
    void reserve(std::size_t n);
    void shrink_to_fit();

    // Index of the first occurrence of s at or after from, npos when there is none.
    std::size_t find(std::u32string_view s, std::size_t from) const;
    std::u32string substr(std::size_t pos, std::size_t n) const;
    std::u32string str() const { return substr(0, FSize); }

    // Calls f with a pointer to the units (const unsigned char*, const char16_t* or
    // const char32_t*), for loops that walk many characters.
    template <class F> decltype(auto) Visit(F&& f) const {
        const void* units = (FShape & kOnHeap) ? FHeap : FLocal;
        switch (FShape >> kWidthShift) {
        case 0:
            return f(static_cast<const unsigned char*>(units));
        case 1:
            return f(static_cast<const char16_t*>(units));
        default:
            return f(static_cast<const char32_t*>(units));
        }
    }

    // The most code points a text holds (what its capacity field counts); appending past it
    // raises an Exception with kParagraphTooLongMessage.
    static constexpr std::size_t kMaxSize = std::size_t(kMaxParagraphLength);

private:
    // FShape: the units' width (0 bytes, 1 16-bit, 2 32-bit) in the top two bits, whether
    // they are on the heap below them, and the capacity in units in the rest.
    static constexpr int kWidthShift = 30;
    static constexpr std::uint32_t kOnHeap = std::uint32_t(1) << 29;
    static constexpr std::uint32_t kCapacityMask = kOnHeap - 1;
    static_assert(kMaxSize <= kCapacityMask);
    // A text this short (an empty line's space, a word) is held in place of the pointer.
    static constexpr std::size_t kLocalBytes = 8;

    int WidthCode() const { return int(FShape >> kWidthShift); }
    // Moves the units to storage for capacity units of widthCode (in place when they fit),
    // widening them when widthCode is wider.
    void Reshape(int widthCode, std::size_t capacity);

    union {
        unsigned char FLocal[kLocalBytes] = {};
        void* FHeap;
    };
    std::uint32_t FSize = 0;
    std::uint32_t FShape = kLocalBytes;
};

inline char32_t TSectionText::operator[](std::size_t i) const {
    return Visit([i](const auto* units) -> char32_t { return units[i]; });
}

} // namespace lectorn
