// The text of a section: one code point per cursor index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lectorn {

// Held in 16-bit units while every code point is in the Basic Multilingual Plane, as in
// nearly every book, and in 32-bit units from the first one beyond it: a book's text is most
// of its memory, and the page faults of fresh memory are a large part of opening it. Either
// way index i is the i-th code point.
class TSectionText {
public:
    TSectionText() = default;
    TSectionText(const TSectionText&) = delete;
    TSectionText& operator=(const TSectionText&) = delete;
    ~TSectionText();

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    char32_t operator[](std::size_t i) const { return Wide() ? (*FUnits32)[i] : Units16()[i]; }
    char32_t back() const { return (*this)[FSize - 1]; }
    std::size_t capacity() const { return Wide() ? FUnits32->capacity() : FCapacity16; }

    void append(std::u32string_view s);
    void reserve(std::size_t n);
    void shrink_to_fit();

    // Index of the first occurrence of s at or after from, npos when there is none.
    std::size_t find(std::u32string_view s, std::size_t from) const;
    std::u32string substr(std::size_t pos, std::size_t n) const;
    std::u32string str() const { return substr(0, FSize); }

    // Calls f with a pointer to the units (const char16_t* or const char32_t*), for loops
    // that walk many characters.
    template <class F> decltype(auto) Visit(F&& f) const {
        return Wide() ? f(static_cast<const char32_t*>(FUnits32->data())) : f(Units16());
    }

private:
    // A text this short (an empty line's space, a word) is held in place of the pointer.
    static constexpr std::uint32_t kLocalUnits = 4;
    // FCapacity16 of a text held in 32-bit units.
    static constexpr std::uint32_t kWideText = 0;

    bool Wide() const { return FCapacity16 == kWideText; }
    bool Local() const { return FCapacity16 == kLocalUnits; }
    const char16_t* Units16() const { return Local() ? FLocal : FUnits16; }
    char16_t* Units16() { return Local() ? FLocal : FUnits16; }
    void Widen();
    // Moves the 16-bit units to storage for capacity of them (in place when it is small).
    void Reallocate16(std::size_t capacity);
    void FreeStorage();

    // Which member is in use follows from FCapacity16: kLocalUnits in place, kWideText the
    // 32-bit string, any other the 16-bit heap block (always larger than kLocalUnits). The
    // 16-bit units are a plain buffer: growing it fills nothing it is about to overwrite.
    union {
        char16_t FLocal[kLocalUnits] = {};
        char16_t* FUnits16;
        std::u32string* FUnits32; // made at the first code point beyond the plane
    };
    // 32 bits like the cursor indexes that count the text.
    std::uint32_t FSize = 0;
    std::uint32_t FCapacity16 = kLocalUnits;
};

} // namespace lectorn
