// The text of a section: one code point per cursor index.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lectorn {

// Held in 16-bit units while every code point is in the Basic Multilingual Plane, as in
// nearly every book, and in 32-bit units from the first one beyond it: a book's text is most
// of its memory, and the page faults of fresh memory are a large part of opening it. Either
// way index i is the i-th code point.
class TSectionText {
public:
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    char32_t operator[](std::size_t i) const { return FUnits32 ? (*FUnits32)[i] : FUnits16[i]; }
    char32_t back() const { return (*this)[FSize - 1]; }
    std::size_t capacity() const { return FUnits32 ? FUnits32->capacity() : FCapacity16; }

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
        return FUnits32 ? f(static_cast<const char32_t*>(FUnits32->data()))
                        : f(static_cast<const char16_t*>(FUnits16.get()));
    }

private:
    void Widen();
    void Reallocate16(std::size_t capacity);

    // The 16-bit units are a plain buffer: growing it fills nothing it is about to overwrite.
    std::unique_ptr<char16_t[]> FUnits16;
    std::size_t FCapacity16 = 0;
    // Made at the first code point beyond the plane; null while the text is narrow.
    std::unique_ptr<std::u32string> FUnits32;
    std::size_t FSize = 0;
};

} // namespace lectorn
