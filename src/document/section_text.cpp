#include "document/section_text.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace lectorn {
namespace {

// The width code of the narrowest units that hold code points whose bits, or-ed, are all.
int WidthCodeOf(char32_t all) {
    return all < 0x100 ? 0 : all < 0x10000 ? 1 : 2;
}

// Copies n code points to units of a width that holds them.
template <class From, class To> void CopyUnits(const From* in, std::size_t n, To* out) {
    if constexpr (std::is_same_v<From, To>)
        std::memcpy(out, in, n * sizeof(To));
    else
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<To>(in[i]);
}

// Calls f with a null pointer of the unit type of widthCode.
template <class F> void WithUnit(int widthCode, F&& f) {
    if (widthCode == 0)
        f(static_cast<unsigned char*>(nullptr));
    else if (widthCode == 1)
        f(static_cast<char16_t*>(nullptr));
    else
        f(static_cast<char32_t*>(nullptr));
}

} // namespace

TSectionText::~TSectionText() {
    if (FShape & kOnHeap)
        ::operator delete(FHeap);
}

void TSectionText::assign(const TSectionText& other) {
    FSize = 0;
    Reshape(other.WidthCode(), other.FSize);
    const void* from = (other.FShape & kOnHeap) ? other.FHeap : other.FLocal;
    void* to = (FShape & kOnHeap) ? FHeap : FLocal;
    std::memcpy(to, from, std::size_t(other.FSize) << other.WidthCode());
    FSize = other.FSize;
}

void TSectionText::Reshape(int widthCode, std::size_t capacity) {
    capacity = std::clamp(capacity, std::size_t(FSize), kMaxSize);
    const std::size_t unitBytes = std::size_t(1) << widthCode;
    const bool onHeap = capacity * unitBytes > kLocalBytes;
    if (!onHeap)
        capacity = kLocalBytes / unitBytes;
    // Plain storage: nothing is filled that is about to be overwritten.
    const std::size_t bytes = capacity * unitBytes;
    void* fresh = onHeap ? ::operator new(bytes) : nullptr;
    unsigned char local[kLocalBytes];
    void* target = onHeap ? fresh : local;
    Visit([&](const auto* units) {
        WithUnit(widthCode, [&](auto* unitType) {
            using To = std::remove_pointer_t<decltype(unitType)>;
            CopyUnits(units, FSize, static_cast<To*>(target));
        });
    });
    if (FShape & kOnHeap)
        ::operator delete(FHeap);
    if (onHeap)
        FHeap = fresh;
    else
        std::memcpy(FLocal, local, kLocalBytes);
    FShape =
        std::uint32_t(widthCode) << kWidthShift | (onHeap ? kOnHeap : 0) | std::uint32_t(capacity);
}

void TSectionText::append(std::u32string_view s) {
    // What was read up to it stays; the reader says why the rest is missing.
    if (s.size() > kMaxSize - FSize)
        throw Exception(kParagraphTooLongMessage);
    const std::size_t needed = FSize + s.size();
    if (needed > capacity())
        Reshape(WidthCode(), std::max(needed, 2 * capacity()));
    // Copied in the units there are while its widest code point is found, in one pass: text
    // seldom needs wider units than the text it joins.
    char32_t all = 0;
    WithUnit(WidthCode(), [&](auto* unitType) {
        using To = std::remove_pointer_t<decltype(unitType)>;
        To* out = static_cast<To*>((FShape & kOnHeap) ? FHeap : FLocal) + FSize;
        for (std::size_t i = 0; i < s.size(); ++i) {
            all |= s[i];
            out[i] = static_cast<To>(s[i]);
        }
    });
    if (const int widthCode = WidthCodeOf(all); widthCode > WidthCode()) {
        // Room made on the heap stays; a text in place stays there while it fits.
        Reshape(widthCode, (FShape & kOnHeap) ? capacity() : needed);
        WithUnit(widthCode, [&](auto* unitType) {
            using To = std::remove_pointer_t<decltype(unitType)>;
            CopyUnits(s.data(), s.size(),
                      static_cast<To*>((FShape & kOnHeap) ? FHeap : FLocal) + FSize);
        });
    }
    FSize = std::uint32_t(needed);
}

void TSectionText::reserve(std::size_t n) {
    if (n > capacity())
        Reshape(WidthCode(), n);
}

void TSectionText::shrink_to_fit() {
    if ((FShape & kOnHeap) && capacity() > FSize)
        Reshape(WidthCode(), FSize);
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
