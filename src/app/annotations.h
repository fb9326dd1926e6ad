// The reader's bookmarks and highlights (a highlight may carry a note) of every book, kept in
// "annotations.json". Each entry is anchored as a web annotation is: by its place and by the
// text quoted there with some text either side, so that it is found again in a changed edition.
// Each window writes only what it changed, merged into what is on disk under a lock; a deletion
// is kept as a tombstone so that another window's copy does not bring the entry back.
#pragma once

#include "app/data_file.h"
#include "app/reading_places.h"
#include "platform/colors.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

enum class TAnnotationKind : std::uint8_t { Bookmark, Highlight };

// Characters of text kept before and after an entry's own text.
inline constexpr int kQuoteContext = 32;

// Where an entry stands: its place, and the text quoted there (UTF-8).
struct TAnnotationAnchor {
    int Index = 0;                    // cursor index of the whole book
    int Length = 0;                   // cursor indexes its exact text covers
    std::optional<TSpinePlace> Spine; // the same place in a book of parts
    std::string Exact;                // the text at the place (a bookmark's: its line's start)
    std::string Prefix;               // up to kQuoteContext characters before it
    std::string Suffix;               // and after it
    bool operator==(const TAnnotationAnchor&) const = default;
};

struct TAnnotation {
    std::string Id; // given by Put when empty
    std::string Book;
    TAnnotationKind Kind = TAnnotationKind::Highlight;
    TAnnotationAnchor Anchor;
    std::string Name;                       // a bookmark's
    std::string Note;                       // a highlight's, possibly empty
    std::string Colour;                     // a highlight's: one of HighlightColours()
    std::int64_t Created = 0, Modified = 0; // ms since the epoch
    bool Deleted = false;                   // a tombstone
    bool operator==(const TAnnotation&) const = default;
};

class TAnnotations {
public:
    explicit TAnnotations(std::string fileName);

    // The book's entries (no tombstones) as the file holds them with this window's changes
    // laid over them, in the order of their places.
    std::vector<TAnnotation> Of(const std::string& book);
    // Adds an entry (a new id and creation time) or replaces the one of its id; stamps it
    // modified now and returns it as kept.
    TAnnotation Put(TAnnotation entry);
    // Leaves a tombstone in the entry's place.
    void Remove(const TAnnotation& entry);
    // Merges this window's changes into the file under a lock and writes it whole (the old one
    // stays as it was when that fails). False when it could not be written, after telling
    // OnProblem once, until a save succeeds again.
    bool Save();
    // A damaged file (set aside as "annotations.json.damaged"), or one that could not be
    // written: the message for the reader.
    std::function<void(const std::string& message)> OnProblem;

    const std::string& FileName() const { return FFileName; }

private:
    using TEntries = std::map<std::string, TAnnotation>; // by id
    struct TContents {
        TEntries Entries;
        TDataFileState State;
    };
    TContents ReadFile() const;
    // The file's contents (a damaged file set aside first) with this window's changes over
    // them, the later of two versions of an entry winning; `locked` when the caller holds the
    // file's lock.
    TContents Merged(bool locked);

    std::string FFileName;
    TEntries FOwn; // changed by this window and not yet saved
    TChangeClock FClock;
    bool FFailureTold = false;
};

// Where annotations.json lives for a settings file: beside it when it is not the default one
// (LECTORN_INI, a portable or a test's settings), so that tests and portable copies keep to
// their folder; else in $XDG_DATA_HOME/lectorn (~/.local/share/lectorn).
std::string AnnotationsFileName(const std::string& iniFileName);

// The colours a highlight may have, by name ("yellow", "green", "blue", "pink"), and their
// menu captions.
struct THighlightColour {
    const char* Name;
    const char* Caption;
    TColor Hue;
};
const std::vector<THighlightColour>& HighlightColours();
// The colour painted under a highlight: the hue laid over the page only as strongly as keeps
// the text on it readable (a contrast of 4.5:1 at least).
TColor HighlightPaint(std::string_view colour, TColor background, TColor text);

// A place a quote's exact text was found, as cursor indexes [From, To).
struct TQuoteHit {
    int From = 0, To = 0;
    bool operator==(const TQuoteHit&) const = default;
};
// Among the places the exact text occurs, the one whose text before and after agrees best
// with the quote's prefix and suffix, the nearest to the old place among equals; none when
// there is none. textOf gives the characters at cursor indexes [from, to).
std::optional<TQuoteHit>
BestQuoteHit(const std::vector<TQuoteHit>& hits, const TAnnotationAnchor& anchor,
             const std::function<std::u32string(int from, int to)>& textOf);

} // namespace lectorn
