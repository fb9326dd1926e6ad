/*
 * Adds to a font the metrics that layout reads, taken once at construction, and hands out one
 * shared copy for each distinct set of attributes. InternWithDefaults works on a local copy and
 * passes it to Intern, which keeps a static map, and a pointer to its latest answer, under one
 * mutex. Two fonts are the same when size, colour, style, character set, BaseSize, Fixed and name
 * all agree.
 */
#include "document/run_font.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace lectorn {

TRunFont::TRunFont(const TMyFont& font) : TMyFont(font) {
    const TTextMetric m = Metrics();
    Height = m.tmHeight + m.tmExternalLeading;
    TmHeight = m.tmHeight;
    Descent = m.tmDescent;
    Overhang = m.tmOverhang;
}

const TRunFont& TFontSet::Intern(const TMyFont& font) {
    using Key = std::tuple<int, TColor, TFontStyles, int, int, bool, std::string>;
    static std::mutex guard;
    static std::map<Key, std::unique_ptr<const TRunFont>> fonts;
    // A run mostly asks for the font of the run before it.
    static const TRunFont* last = nullptr;
    const std::lock_guard lock(guard);
    auto same = [&](const TMyFont& f) {
        return f.Size() == font.Size() && f.Color() == font.Color() && f.Style() == font.Style() &&
               f.CharSet() == font.CharSet() && f.BaseSize == font.BaseSize &&
               f.Fixed == font.Fixed && f.Name() == font.Name();
    };
    if (last && same(*last))
        return *last;
    Key key{font.Size(),   font.Color(), font.Style(), font.CharSet(),
            font.BaseSize, font.Fixed,   font.Name()};
    auto it = fonts.find(key);
    // The map owns its fonts through unique_ptr and no entry is erased, so references already
    // handed out stay valid as it grows.
    if (it == fonts.end())
        it = fonts.emplace(std::move(key), std::make_unique<const TRunFont>(font)).first;
    last = it->second.get();
    return *last;
}

const TRunFont& TFontSet::InternWithDefaults(const TMyFont& font, const TDocumentDefaults& defaults,
                                             TColor color) {
    TMyFont applied(font);
    applied.ApplyDefaults(defaults, color);
    return Intern(applied);
}

} // namespace lectorn
