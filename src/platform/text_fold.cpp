/*
 * Folds text into UTF-8 and records runs that lead each folded byte back to its source index. The
 * Append overloads meet in AppendUnits, which sorts characters into printable ASCII, blanks,
 * controls and the rest, and sends the results through Emit or EmitMany so that text and runs grow
 * together. SourceOf searches those runs. A pattern takes the same path, so it matches only text
 * folded with equal options.
 */
#include "platform/text_fold.h"

#include "platform/encoding.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <unordered_map>

namespace lectorn {
namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Soft hyphens and the invisible joiners and spaces: a word is the same word with them.
bool IsInvisible(char32_t c) {
    return c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

bool IsMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The folded UTF-8 of a character beyond ASCII (empty: it folds to nothing, as a lone mark).
std::string FoldWide(char32_t c, TFoldOptions options) {
    std::string out;
    if (options.MatchAccents) {
        // Accents kept, an accented letter is the same written as one character or as a
        // letter and a combining mark.
        const QString decomposed =
            QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        for (const char32_t part : decomposed.toUcs4())
            AppendUtf8(out, options.MatchCase ? part : char32_t(QChar::toCaseFolded(part)));
        return out;
    }
    // Typographic quotes are typed as the keyboard's.
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return "\"";
    default:
        break;
    }
    // Compatibility decomposition also expands ligatures: U+FB01 gives "fi", while U+00E9 gives e
    // and U+0301, whose mark the loop drops.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const char32_t part : decomposed.toUcs4())
        if (!IsMark(part))
            AppendUtf8(out, options.MatchCase ? part : char32_t(QChar::toCaseFolded(part)));
    return out;
}

// The returned reference outlives later insertions, since an unordered_map keeps its elements in
// place when it rehashes. One cache per thread needs no lock.
const std::string& FoldedWide(char32_t c, TFoldOptions options) {
    // A book repeats its few hundred characters beyond ASCII thousands of times.
    thread_local std::unordered_map<std::uint64_t, std::string> cache;
    // A code point fits in the low 32 bits, so the option bits above it keep the four foldings of
    // a character apart.
    const std::uint64_t key = std::uint64_t(c) | (std::uint64_t(options.MatchCase) << 32) |
                              (std::uint64_t(options.MatchAccents) << 33);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, FoldWide(c, options)).first;
    return it->second;
}

} // namespace

bool TFoldedText::MarkAt(std::size_t i) const {
    if (i >= FText.size() || static_cast<unsigned char>(FText[i]) < 0x80)
        return false;
    // Four bytes hold the longest UTF-8 character; only the first one decoded counts, so i must be
    // a character's first byte.
    const QString c =
        QString::fromUtf8(FText.data() + i, qsizetype(std::min<std::size_t>(4, FText.size() - i)));
    return !c.isEmpty() && IsMark(c.toUcs4().value(0));
}

bool IsCombiningMark(char32_t c) {
    return c >= 0x300 && IsMark(c);
}

int TFoldedText::SourceOf(std::size_t i) const {
    // The run before the first one starting past i covers it. With runs (0, 10, linear), (3, 13,
    // not linear) and (5, 14, linear), byte 4 gives 13 and byte 6 gives 15.
    auto it = std::upper_bound(FRuns.begin(), FRuns.end(), i,
                               [](std::size_t v, const TRun& run) { return v < run.Folded; });
    if (it == FRuns.begin())
        return 0;
    --it;
    return it->Linear ? it->Source + int(i - it->Folded) : it->Source;
}

void TFoldedText::Emit(char byte, int source) {
    // A linear run goes on only while sources stay consecutive: begun at byte 0 from source 5, it
    // expects source 8 at byte 3. If a soft hyphen was dropped there, source 9 opens a new run.
    if (FRuns.empty() || !FRuns.back().Linear ||
        FRuns.back().Source + int(FText.size() - FRuns.back().Folded) != source)
        FRuns.push_back({std::uint32_t(FText.size()), source, true});
    FText += byte;
}

void TFoldedText::EmitMany(std::string_view bytes, int source) {
    // A single byte, such as the e of an accented letter, can extend a linear run.
    if (bytes.size() == 1) {
        Emit(bytes[0], source);
        return;
    }
    FRuns.push_back({std::uint32_t(FText.size()), source, false});
    FText += bytes;
}

void TFoldedText::Append(std::u32string_view text, int first, TFoldOptions options) {
    AppendUnits(text.data(), text.size(), first, options);
}

void TFoldedText::Append(const unsigned char* units, std::size_t count, int first,
                         TFoldOptions options) {
    AppendUnits(units, count, first, options);
}

void TFoldedText::Append(const char16_t* units, std::size_t count, int first,
                         TFoldOptions options) {
    AppendUnits(units, count, first, options);
}

template <class Unit>
void TFoldedText::AppendUnits(const Unit* units, std::size_t count, int first,
                              TFoldOptions options) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c = units[i];
        const int source = first + int(i);
        if (c >= U'!' && c < 0x7F) {
            Emit(char(!options.MatchCase && c >= U'A' && c <= U'Z' ? c + 32 : c), source);
        } else if (IsBlank(c)) {
            // Looking at the text's last byte collapses blanks across separate Append calls too.
            // Leading blanks vanish, and a kept blank is numbered by the first of its run.
            if (!FText.empty() && FText.back() != ' ')
                Emit(' ', source);
        } else if (c < U' ' || c == 0x7F) {
            // The stand-in of a picture or a control: no word runs through it.
            Emit('\x01', source);
        } else if (!IsInvisible(c)) {
            const std::string& folded = FoldedWide(c, options);
            if (!folded.empty())
                EmitMany(folded, source);
        }
    }
}

void TFoldedText::AppendBreak(int at) {
    if (!FText.empty() && FText.back() != ' ')
        Emit(' ', at);
}

// A trailing blank survives as one: "  Foo  " becomes "foo " when case is folded.
std::string FoldedPattern(std::u32string_view text, TFoldOptions options) {
    TFoldedText folded;
    folded.Append(text, 0, options);
    return folded.Text();
}

} // namespace lectorn
