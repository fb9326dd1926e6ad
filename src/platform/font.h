// A font as the document and dialogs describe it: family, size in points, style, colour.
// Text is measured through a cache of character advances shared by every font with the same
// face, pixel size and weight, so measuring in layout loops costs a table lookup per character.
#pragma once

#include "platform/colors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lectorn {

using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

// Pixel metrics of a font, in the device-independent logical pixels layout works in.
struct TTextMetric {
    int tmHeight = 0; // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0; // the font's line gap
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmOverhang = 0; // always 0: outline fonts have none
};

// Advances are kept in the font engine's unit, 1/64 pixel: sums of them are exact, so the
// width of a text is the same however it is cut into pieces before adding.
constexpr int kAdvanceUnitsPerPixel = 64;
// A sum of advance units to whole pixels, halves up (sums are never negative).
constexpr int RoundUnits(std::int64_t units) {
    return int((units + kAdvanceUnitsPerPixel / 2) / kAdvanceUnitsPerPixel);
}

// Characters drawn beyond either edge of what shows of a text: shaping a character looks at
// its neighbours, and a glyph's ink may reach past its advance.
constexpr std::size_t kShapingSlack = 32;

// A part of a text: its characters [First, First + Count) and the advance, in advance units,
// of the characters before it.
struct TTextPart {
    std::size_t First = 0;
    std::size_t Count = 0;
    std::int64_t UnitsBefore = 0;
};

class TFontHandle; // the realised font and its advance cache (platform internals)

class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    ~TFont();

    const std::string& Name() const { return FName; }
    int Size() const { return FSize; } // points; a point is 96/72 logical pixels
    TColor Color() const { return FColor; }
    TFontStyles Style() const { return FStyle; }
    int CharSet() const { return FCharSet; }

    void SetName(const std::string& name);
    void SetSize(int points);
    void SetColor(TColor color);
    void SetStyle(TFontStyles style);
    void SetCharSet(int charSet);
    // Copies every attribute and fires OnChange once.
    void Assign(const TFont& other);

    // Called after every change of an attribute.
    std::function<void()> OnChange;

    int PixelSize() const;
    TTextMetric Metrics() const;
    // FontHeight as layout uses it: tmHeight plus the external leading.
    int FontHeight() const;
    // Width of the text: the sum of its characters' advances, rounded once.
    int TextWidth(std::u32string_view text) const;
    int TextWidth(std::u16string_view text) const; // each unit one character (no surrogates)
    int TextWidth(const unsigned char* latin1, std::size_t n) const; // code points 0..255
    std::int32_t AdvanceUnitsOf(char32_t c) const;
    // Advances of the characters 0..255 in advance units, for loops that measure character
    // by character. Characters are measured on first use: a negative entry is to be had
    // from AdvanceUnitsOf.
    const std::int32_t* LatinAdvances() const;
    // What the two above give without measuring or realising anything, so that other threads
    // may read them while no thread measures: nullptr when the font is not realised yet, a
    // negative advance when the character is not measured yet.
    const std::int32_t* MeasuredLatinAdvances() const;
    std::int32_t MeasuredAdvanceUnitsOf(char32_t c) const;
    int TextHeight() const { return Metrics().tmHeight; }
    // The characters of the n from text (units as TextWidth takes them) drawn from x that
    // can show between left and right (all surface pixels), with kShapingSlack more on either
    // side, and at most most of them: found on the cached advances, in one walk that stops
    // at the right edge, so a long text costs what shows of it.
    template <class Unit>
    TTextPart ShownPart(const Unit* text, std::size_t n, int x, int left, int right,
                        std::size_t most) const;

    // The shared realised font (for the canvas and widgets of the platform layer).
    const TFontHandle& Handle() const;

private:
    void Changed();

    std::string FName = "Times New Roman";
    int FSize = 12;
    TColor FColor = clBlack;
    TFontStyles FStyle = 0;
    int FCharSet = 1;
    mutable std::shared_ptr<const TFontHandle> FHandle;
};

} // namespace lectorn
