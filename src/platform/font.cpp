/*
 * Measures text through Qt in whole advance units. TFont is the description a caller changes;
 * TFontHandle is the Qt font behind it, with its metrics and a cache of character advances, shared
 * by every TFont of the same family, pixel size and style. A TFont acquires its handle when first
 * measured and drops it when a property that shapes the glyphs changes. The caches and the
 * registry are filled without locks, even from const methods, so measuring belongs on one thread.
 */
#include "platform/font.h"

#include "platform/muldiv.h"
#include "platform/qt_font_handle.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace lectorn {

// MetricsF has no default constructor, so it first takes the bare family font and is replaced once
// all properties are set. Metrics objects do not follow later changes to the font, hence that
// order.
TFontHandle::TFontHandle(const std::string& family, int pixelSize, TFontStyles style)
    : Font(QString::fromStdString(family)), MetricsF(Font) {
    // Qt accepts only pixel sizes above zero.
    Font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    Font.setBold(style & fsBold);
    Font.setItalic(style & fsItalic);
    Font.setUnderline(style & fsUnderline);
    Font.setStrikeOut(style & fsStrikeOut);
    Font.setKerning(false);
    // Without shaping, a string's advance is exactly the sum of its characters' advances.
    Font.setStyleStrategy(QFont::PreferNoShaping);
    MetricsF = QFontMetricsF(Font);
    const QFontMetrics fm(Font);
    Metrics.tmAscent = fm.ascent();
    Metrics.tmDescent = fm.descent();
    // Leading is left out here; TFont::FontHeight adds it.
    Metrics.tmHeight = fm.ascent() + fm.descent();
    Metrics.tmExternalLeading = std::max(0, fm.leading());
    // What the height has beyond the pixel size: 15 up and 4 down at 16 pixels make 19, leaving 3.
    Metrics.tmInternalLeading = std::max(0, Metrics.tmHeight - Font.pixelSize());
    Metrics.tmAveCharWidth = fm.averageCharWidth();
    Metrics.tmMaxCharWidth = fm.maxWidth();
    Metrics.tmOverhang = 0;
    // -1 marks an advance not measured yet, so that 0 can be cached as a real width.
    FLatin.fill(-1);
}

double TFontHandle::Measure(char32_t c) const {
    // Printable Latin-1 goes to the font engine's glyph advance directly; the string path
    // (layout of a one-character text) costs ten times more and gives the same for these.
    if ((c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff && c != 0xad))
        return MetricsF.horizontalAdvance(QChar(char16_t(c)));
    // A character past U+FFFF does not fit one QChar, so it goes through a string, as do control
    // characters and the soft hyphen.
    const char32_t ucs4[1] = {c};
    return MetricsF.horizontalAdvance(QString::fromUcs4(ucs4, 1));
}

std::int32_t TFontHandle::AdvanceUnits(char32_t c) const {
    // The engine's advances are in its 1/64 pixel unit, so this keeps them exactly.
    auto units = [&] { return std::int32_t(std::lround(Measure(c) * kAdvanceUnitsPerPixel)); };
    // Characters below 256 live in a flat array and the rest in a map; either way a character is
    // measured on first use and then remembered.
    if (c < 256) {
        std::int32_t& slot = FLatin[c];
        if (slot < 0)
            slot = units();
        return slot;
    }
    auto it = FOthers.find(c);
    if (it == FOthers.end())
        it = FOthers.emplace(c, units()).first;
    return it->second;
}

// The live cache, indexed by character. Entries still at -1 have not been measured, and they fill
// in behind the pointer as AdvanceUnits is called.
const std::int32_t* TFontHandle::LatinTable() const {
    return FLatin.data();
}

// Looks only into the caches and measures nothing; -1 means not known yet.
std::int32_t TFontHandle::MeasuredAdvanceUnits(char32_t c) const {
    if (c < 256)
        return FLatin[c];
    const auto it = FOthers.find(c);
    return it == FOthers.end() ? -1 : it->second;
}

// A plain sum is the true width because kerning and shaping are switched off in the constructor.
// The total is 64-bit so that long texts do not overflow it.
template <class Unit> std::int64_t TFontHandle::TextUnits(const Unit* text, std::size_t n) const {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += CachedAdvanceUnits(text[i]);
    return sum;
}
// The template's body is only in this source file, so each character type used elsewhere needs its
// instantiation here.
template std::int64_t TFontHandle::TextUnits(const char32_t* text, std::size_t n) const;
template std::int64_t TFontHandle::TextUnits(const char16_t* text, std::size_t n) const;
template std::int64_t TFontHandle::TextUnits(const unsigned char* text, std::size_t n) const;

std::shared_ptr<const TFontHandle> AcquireFontHandle(const std::string& family, int pixelSize,
                                                     TFontStyles style) {
    // Fonts are few and long-lived (a handful of faces and sizes per book), so handles are
    // kept for the life of the process.
    using Key = std::tuple<std::string, int, int>;
    static std::map<Key, std::shared_ptr<const TFontHandle>> registry;
    // Runs ask for the font of the run before them far more often than for any other.
    static auto last = registry.end();
    // Before the first call last is end() and must not be read. The integers are compared first,
    // as they cost less than the family name.
    if (last != registry.end() && std::get<1>(last->first) == pixelSize &&
        std::get<2>(last->first) == style && std::get<0>(last->first) == family)
        return last->second;
    const Key key{family, pixelSize, style};
    auto it = registry.find(key);
    if (it == registry.end())
        it = registry.emplace(key, std::make_shared<TFontHandle>(family, pixelSize, style)).first;
    // The iterator stays valid because map insertions do not move entries and nothing is erased.
    last = it;
    return it->second;
}

TFont::TFont() = default;
// OnChange is left out: the listener belongs to the source font, and a copy must not notify it.
// The handle is shared as it is.
TFont::TFont(const TFont& other)
    : FName(other.FName), FSize(other.FSize), FColor(other.FColor), FStyle(other.FStyle),
      FCharSet(other.FCharSet), FHandle(other.FHandle) {}

// Goes through Assign, so the target keeps its own OnChange and that listener is told.
TFont& TFont::operator=(const TFont& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

TFont::~TFont() = default;

void TFont::Changed() {
    if (OnChange)
        OnChange();
}

void TFont::SetName(const std::string& name) {
    if (name == FName)
        return;
    FName = name;
    // Dropped before Changed, so a listener that measures at once gets the new font.
    FHandle.reset();
    Changed();
}

void TFont::SetSize(int points) {
    if (points == FSize)
        return;
    FSize = points;
    FHandle.reset();
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == FColor)
        return;
    // Colour is no part of the handle's key, so the measured advances stay good; the same holds
    // for the character set.
    FColor = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == FStyle)
        return;
    FStyle = style;
    FHandle.reset();
    Changed();
}

void TFont::SetCharSet(int charSet) {
    if (charSet == FCharSet)
        return;
    FCharSet = charSet;
    Changed();
}

void TFont::Assign(const TFont& other) {
    if (this == &other)
        return;
    FName = other.FName;
    FSize = other.FSize;
    FColor = other.FColor;
    FStyle = other.FStyle;
    FCharSet = other.FCharSet;
    // Sharing the handle saves a lookup; if the other font has none yet, Handle acquires it later.
    // Listeners are told once for all properties, even when nothing differs.
    FHandle = other.FHandle;
    Changed();
}

// Points at 96 pixels to the inch: 12 points give 12 * 96 / 72 = 16 pixels.
int TFont::PixelSize() const {
    return MulDiv(FSize, 96, 72);
}

// The reference outlives a later change of this font, because the registry keeps every handle it
// made.
const TFontHandle& TFont::Handle() const {
    if (!FHandle)
        FHandle = AcquireFontHandle(FName, PixelSize(), FStyle);
    return *FHandle;
}

TTextMetric TFont::Metrics() const {
    return Handle().Metrics;
}

int TFont::FontHeight() const {
    const TTextMetric& m = Handle().Metrics;
    return m.tmHeight + m.tmExternalLeading;
}

int TFont::TextWidth(std::u32string_view text) const {
    return Handle().TextWidth(text.data(), text.size());
}

int TFont::TextWidth(std::u16string_view text) const {
    return Handle().TextWidth(text.data(), text.size());
}

int TFont::TextWidth(const unsigned char* latin1, std::size_t n) const {
    return Handle().TextWidth(latin1, n);
}

// Picks the characters that show between left and right when the text starts at x, with some slack
// on both sides. With every advance 10 pixels, x 0 and edges 200 and 300, the first loop stops at
// character 20 and the second at 30; the part runs from 20 less the slack up to 30 plus the slack,
// limited by the text's ends and by most.
template <class Unit>
TTextPart TFont::ShownPart(const Unit* text, std::size_t n, int x, int left, int right,
                           std::size_t most) const {
    const TFontHandle& handle = Handle();
    // The edges as advance units from x.
    const std::int64_t from = (std::int64_t(left) - x) * kAdvanceUnitsPerPixel;
    // Widened to 64 bits before the subtraction, so edges far outside the window cannot overflow.
    const std::int64_t to = (std::int64_t(right) - x) * kAdvanceUnitsPerPixel;
    // The first character whose advance reaches past the left edge.
    std::int64_t at = 0;
    std::size_t first = 0;
    for (; first < n; ++first) {
        const std::int32_t advance = handle.CachedAdvanceUnits(text[first]);
        // A character that ends exactly on the left edge is not shown. If the whole text lies to
        // the left, first ends at n.
        if (at + advance > from)
            break;
        at += advance;
    }
    TTextPart part;
    // The test keeps the unsigned subtraction from wrapping near the start of the text.
    part.First = first > kShapingSlack ? first - kShapingSlack : 0;
    part.UnitsBefore = at;
    // Takes the slack characters' advances back off, so UnitsBefore is the distance from x to
    // part.First, where drawing has to start.
    for (std::size_t i = part.First; i < first; ++i)
        part.UnitsBefore -= handle.CachedAdvanceUnits(text[i]);
    // On to the first character starting at or past the right edge.
    std::size_t end = first;
    // The limit counts from part.First, so the slack on the left uses up part of it.
    while (end < n && at < to && end - part.First < most)
        at += handle.CachedAdvanceUnits(text[end++]);
    end = std::min({n, end + kShapingSlack, part.First + most});
    part.Count = end - part.First;
    return part;
}
template TTextPart TFont::ShownPart(const char32_t*, std::size_t, int, int, int, std::size_t) const;
template TTextPart TFont::ShownPart(const char16_t*, std::size_t, int, int, int, std::size_t) const;
template TTextPart TFont::ShownPart(const unsigned char*, std::size_t, int, int, int,
                                    std::size_t) const;

std::int32_t TFont::AdvanceUnitsOf(char32_t c) const {
    return Handle().AdvanceUnits(c);
}

const std::int32_t* TFont::LatinAdvances() const {
    return Handle().LatinTable();
}

// Unlike LatinAdvances, this does not make a handle, so asking costs no font loading; null means
// there is none yet.
const std::int32_t* TFont::MeasuredLatinAdvances() const {
    return FHandle ? FHandle->LatinTable() : nullptr;
}

// -1 covers both a font without a handle and a character not measured yet.
std::int32_t TFont::MeasuredAdvanceUnitsOf(char32_t c) const {
    return FHandle ? FHandle->MeasuredAdvanceUnits(c) : -1;
}

} // namespace lectorn
