// The records of a Kindle book read for its text: the text records decompressed (PalmDOC on
// several threads), the INDX indexes (skeleton, fragment, NCX) with their CNCX strings, the
// FDST flows, and the newer format's files assembled from their skeletons and fragments. What
// libmobi's own pass does one record after another, and more (it decodes embedded fonts, too),
// here only as far as a book's HTML needs it. Every offset and count is checked against the
// records it points into; what does not fit is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lectorn {

// A record's bytes (what libmobi loaded), by its number in the database.
using TRecords = std::vector<std::string_view>;

struct TIndexEntry {
    std::string Label;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> Tags; // (tag, values)

    // The nth value of a tag; none when the entry lacks it.
    std::optional<std::uint32_t> Value(std::uint32_t tag, std::size_t n = 0) const;
};

struct TIndex {
    std::vector<TIndexEntry> Entries;
    std::vector<std::string_view> Cncx; // the CNCX records, whose strings labels point into
    std::uint32_t Encoding = 65001;     // of the CNCX strings: 65001 UTF-8, 1252

    // The CNCX string at an offset (the record in its high 16 bits), in UTF-8.
    std::string CncxString(std::uint32_t offset) const;
};

// The index whose first (header) record is first; none when there is no such index.
std::optional<TIndex> ReadIndex(const TRecords& records, std::size_t first);

// The text of records [first, first + count): each record less its trailing entries (as
// extraSize says) and decompressed (1 none, 2 PalmDOC). None for another compression, or when
// the text would pass maxBytes.
std::optional<std::string> DecompressText(const TRecords& records, std::size_t first,
                                          std::size_t count, int compression,
                                          const std::function<std::size_t(std::size_t)>& extraSize,
                                          std::size_t maxBytes);

// The text's flows as the FDST record gives them, [start, end) each; the whole text as one flow
// without a (usable) record.
std::vector<std::pair<std::size_t, std::size_t>> FlowsOf(std::string_view fdst,
                                                         std::size_t textSize);

// The newer format's files (each its skeleton with its fragments set in), and where each
// fragment lies in the raw text (the first flow).
struct TKf8Fragment {
    std::size_t RawStart = 0;
    std::size_t Length = 0;
    std::size_t File = 0;
};
struct TKf8Layout {
    std::vector<std::string> Files;
    std::vector<TKf8Fragment> Fragments; // in the fragment index's order
};

// Assembles the files; the bytes moved to set fragments into skeletons are bounded by
// maxMoves (a crafted book could make them quadratic), past which it stops.
TKf8Layout AssembleFiles(std::string_view flow, const TIndex& skeletons, const TIndex& fragments,
                         std::size_t maxMoves);

} // namespace lectorn
