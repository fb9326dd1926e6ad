// Searching the whole document at once, for a list of every match: the text is gathered from
// the blocks once per document and folded once per set of options, then read straight
// through; each match is mapped back to the cursor indexes of its own characters.
#include "viewer/html_viewer.h"
#include "viewer/viewer_engine.h"

#include "document/section_text.h"

#include <algorithm>
#include <functional>

namespace lectorn {
namespace {

// What a search looks for at most, as the find dialog does.
constexpr std::size_t kMaxSearchChars = 255;
// Below this many bytes a plain find, which runs on memchr, beats a skip table.
constexpr std::size_t kSkipTableFrom = 4;

// The text of the document, gathered anew when the document is another.
TSearchText& GatheredText(TSearchText& search, const TSectionList& doc, unsigned serial) {
    if (search.Document == serial)
        return search;
    search = TSearchText();
    search.Document = serial;
    doc.VisitText([&](int cursor, const TSectionText& text) {
        if (text.empty())
            return;
        auto copy = std::make_unique<TSectionText>();
        copy->assign(text);
        search.Chars += text.size();
        search.Pieces.push_back({cursor, std::move(copy)});
    });
    // A table's caption below it may come last in text order while its indexes come first.
    std::stable_sort(search.Pieces.begin(), search.Pieces.end(),
                     [](const TSearchText::TPiece& a, const TSearchText::TPiece& b) {
                         return a.Cursor < b.Cursor;
                     });
    return search;
}

// The piece holding a cursor index, if any.
const TSearchText::TPiece* PieceOf(const TSearchText& search, int cursor) {
    auto it = std::upper_bound(search.Pieces.begin(), search.Pieces.end(), cursor,
                               [](int v, const TSearchText::TPiece& p) { return v < p.Cursor; });
    if (it == search.Pieces.begin() || cursor - (--it)->Cursor >= int(it->Text->size()))
        return nullptr;
    return &*it;
}

char32_t CharAt(const TSearchText& search, int cursor) {
    const TSearchText::TPiece* piece = PieceOf(search, cursor);
    return piece ? (*piece->Text)[std::size_t(cursor - piece->Cursor)] : U' ';
}

const TFoldedText& FoldedFor(TSearchText& search, TFoldOptions options) {
    if (search.FoldedWith == options)
        return search.Folded;
    search.Folded = TFoldedText();
    search.Folded.Reserve(search.Chars + search.Chars / 8);
    for (const TSearchText::TPiece& piece : search.Pieces) {
        search.Folded.AppendBreak(piece.Cursor);
        piece.Text->Visit([&](const auto* units) {
            search.Folded.Append(units, piece.Text->size(), piece.Cursor, options);
        });
    }
    search.FoldedWith = options;
    return search.Folded;
}

} // namespace

std::vector<ThtmlQuen::TTextRange> ThtmlQuen::SearchAll(const std::u32string& text,
                                                        TFoldOptions options, std::size_t limit) {
    std::string pattern =
        FoldedPattern(std::u32string_view(text).substr(0, kMaxSearchChars), options);
    if (pattern.empty() || pattern == " " || limit == 0)
        return {};
    TSearchText& search = GatheredText(FEngine->Search, Doc(), FDocumentSerial);
    const TFoldedText& folded = FoldedFor(search, options);
    const std::string_view hay = folded.Text();
    std::vector<TTextRange> found;
    auto add = [&](std::size_t at) {
        if (folded.MarkAt(at + pattern.size()))
            return true;
        int to = folded.SourceOf(at + pattern.size() - 1) + 1;
        // The accents folded away go with their letter.
        while (IsCombiningMark(CharAt(search, to)))
            ++to;
        found.push_back({folded.SourceOf(at), to});
        return found.size() < limit;
    };
    // Matches do not overlap: the next is looked for after the last one's end.
    if (pattern.size() < kSkipTableFrom) {
        for (std::size_t at = hay.find(pattern); at != std::string_view::npos && add(at);
             at = hay.find(pattern, at + pattern.size())) {
        }
    } else {
        const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
        for (auto from = hay.begin();;) {
            const auto [first, last] = searcher(from, hay.end());
            if (first == hay.end() || !add(std::size_t(first - hay.begin())))
                break;
            from = last;
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TTextRange& a, const TTextRange& b) { return a.From < b.From; });
    return found;
}

void ThtmlQuen::SelectRange(int from, int to) {
    const int count = IndexCount();
    from = std::clamp(from, 0, count);
    SelectMatch(from, std::clamp(to, from, count) - from);
}

std::u32string ThtmlQuen::ContextOf(TTextRange range, int before, int length) {
    const TSearchText& search = GatheredText(FEngine->Search, Doc(), FDocumentSerial);
    const TSearchText::TPiece* found = PieceOf(search, range.From);
    if (!found)
        return {};
    const TSearchText::TPiece& piece = *found;
    const int at = range.From - piece.Cursor, count = int(piece.Text->size());
    const int from = std::max(0, at - before);
    const int to = std::min(count, from + std::max(length, range.To - range.From));
    std::u32string out;
    if (from > 0)
        out += U'\u2026';
    for (int i = from; i < to; ++i) {
        char32_t c = (*piece.Text)[std::size_t(i)];
        if (c == 0xAD)
            continue;
        if (c < U' ' || c == 0xA0)
            c = U' ';
        if (c != U' ' || (!out.empty() && out.back() != U' '))
            out += c;
    }
    if (to < count)
        out += U'\u2026';
    return out;
}

} // namespace lectorn
