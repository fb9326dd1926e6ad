// Platform internals: the realised Qt font behind a TFont and its advance cache. Included only
// by the platform's own .cpp files and by the Qt-side bridge.
#pragma once

#include "platform/font.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <array>
#include <unordered_map>

namespace lectorn {

class TFontHandle {
public:
    TFontHandle(const std::string& family, int pixelSize, TFontStyles style);

    // In 1/kAdvanceUnitsPerPixel pixel.
    std::int32_t AdvanceUnits(char32_t c) const;
    // The cache of characters 0..255 in those units; an entry not measured yet is negative.
    const std::int32_t* LatinTable() const;
    // AdvanceUnits through the Latin table first, for loops over many characters.
    std::int32_t CachedAdvanceUnits(char32_t c) const {
        const std::int32_t cached = c < 256 ? FLatin[c] : -1;
        return cached >= 0 ? cached : AdvanceUnits(c);
    }
    // The cached advance, or a negative number when c is not measured yet.
    std::int32_t MeasuredAdvanceUnits(char32_t c) const;
    // Characters one per unit: char32_t, char16_t for text without surrogates, or unsigned
    // char for text of code points 0..255.
    template <class Unit> int TextWidth(const Unit* text, std::size_t n) const {
        return RoundUnits(TextUnits(text, n));
    }
    // The sum of the characters' advances, in advance units.
    template <class Unit> std::int64_t TextUnits(const Unit* text, std::size_t n) const;

    QFont Font;
    QFontMetricsF MetricsF;
    TTextMetric Metrics;

private:
    double Measure(char32_t c) const;

    mutable std::array<std::int32_t, 256> FLatin;
    mutable std::unordered_map<char32_t, std::int32_t> FOthers;
};

// The shared handle for a font description; every TFont with the same family, pixel size and
// style uses the same cache.
std::shared_ptr<const TFontHandle> AcquireFontHandle(const std::string& family, int pixelSize,
                                                     TFontStyles style);

} // namespace lectorn
