/*
 * Turns the default sheet's styles into tables filled on the first call, so that later lookups
 * only index an array, and reduces a style to font bits to set and clear. The tables hold
 * addresses, so the styles DefaultStyle returns must outlive them.
 */
#include "builder/element_looks.h"

#include "css/cascade.h"
#include "html/tag_table.h"

#include <array>

namespace lectorn {

const TCssStyle& ElementLook(Symbol startSymbol) {
    static const auto looks = [] {
        std::array<const TCssStyle*, kSymbolCount> byStart{};
        // Symbols that start no listed tag keep this look, so no slot is null.
        byStart.fill(&TStyleCascade::DefaultStyle({}));
        for (int i = 0; i < kListedTagCount; ++i)
            byStart[kTagTable[i].StartSymbol] = &TStyleCascade::DefaultStyle(kTagTable[i].Word);
        return byStart;
    }();
    return *looks[startSymbol];
}

const TCssStyle& HeadingLook(int level) {
    static const auto looks = [] {
        static constexpr std::u32string_view kNames[7] = {U"H",  U"H1", U"H2", U"H3",
                                                          U"H4", U"H5", U"H6"};
        std::array<const TCssStyle*, 7> byLevel{};
        for (std::size_t i = 0; i < byLevel.size(); ++i)
            byLevel[i] = &TStyleCascade::DefaultStyle(kNames[i]);
        return byLevel;
    }();
    // Levels outside 1 to 6 share slot 0: 7 gives the look of H.
    return *looks[std::size_t(level >= 1 && level <= 6 ? level : 0)];
}

TStyleSwitch StyleSwitchOf(const TCssStyle& look) {
    TStyleSwitch s;
    auto set = [&s](TFontStyles bit, std::optional<bool> on) {
        // An unset property goes in neither set, leaving that font style as it was.
        if (on)
            (*on ? s.On : s.Off) |= bit;
    };
    set(fsBold, look.Bold);
    set(fsItalic, look.Italic);
    // A decoration decides both bits: underline alone puts fsUnderline in On and fsStrikeOut in
    // Off.
    if (look.Decoration) {
        set(fsUnderline, (*look.Decoration & kCssUnderline) != 0);
        set(fsStrikeOut, (*look.Decoration & kCssLineThrough) != 0);
    }
    return s;
}

} // namespace lectorn
