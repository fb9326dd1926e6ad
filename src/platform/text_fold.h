// Text made comparable for a search: letter case and accents folded away (Unicode
// decomposition without its marks, then case folding), soft hyphens dropped and each run of
// white space one blank, with a map from the folded text back to the characters it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

struct TFoldOptions {
    bool MatchCase = false;    // keep letter case
    bool MatchAccents = false; // keep accents and other marks
    bool operator==(const TFoldOptions&) const = default;
};

// Folded text in UTF-8 (a match can only start on a character's first byte) and where each
// byte came from: the source is numbered as its appender numbers it (cursor indexes).
class TFoldedText {
public:
    const std::string& Text() const { return FText; }
    // The source index of the character byte i of Text came from.
    int SourceOf(std::size_t i) const;
    // Whether a combining mark starts at byte i: a match ending there would split a letter
    // from its accent.
    bool MarkAt(std::size_t i) const;
    // Appends text, its first character numbered first; the text may come in any of the
    // widths a block holds its characters in (one code point a unit).
    void Append(std::u32string_view text, int first, TFoldOptions options);
    void Append(const unsigned char* units, std::size_t count, int first, TFoldOptions options);
    void Append(const char16_t* units, std::size_t count, int first, TFoldOptions options);
    void Append(const char32_t* units, std::size_t count, int first, TFoldOptions options) {
        Append(std::u32string_view(units, count), first, options);
    }
    // A break between two blocks of text: a blank, numbered at.
    void AppendBreak(int at);
    void Reserve(std::size_t bytes) { FText.reserve(bytes); }

private:
    // Bytes from Folded on came from characters from Source on, one byte a character while
    // Linear, else all from the one character Source (a character folded to several bytes).
    struct TRun {
        std::uint32_t Folded;
        int Source;
        bool Linear;
    };
    template <class Unit>
    void AppendUnits(const Unit* units, std::size_t count, int first, TFoldOptions options);
    void Emit(char byte, int source);
    void EmitMany(std::string_view bytes, int source);

    std::string FText;
    std::vector<TRun> FRuns;
};

// Whether c is a combining mark (an accent written after its letter).
bool IsCombiningMark(char32_t c);

// The folded text of a search's own words (numbered from 0).
std::string FoldedPattern(std::u32string_view text, TFoldOptions options);

} // namespace lectorn
