// What a library lists of a Kindle book without reading its text: the metadata of its first
// record and its cover record, each read from the file alone (a book of hundreds of records is
// never loaded whole for them).
#pragma once

#include "mobi/mobi_book.h"

#include <optional>
#include <string>

struct MOBIData;

namespace lectorn {

struct TMobiHead {
    TMobiMetadata Metadata;
    bool Locked = false; // DRM or encryption: nothing of the book is shown but its details
    bool Kf8 = false;
};

// The first record's details; none for a file that is no Kindle book or whose first record
// is out of its bounds.
std::optional<TMobiHead> ReadMobiHead(const std::string& path);
// The picture bytes of the record EXTH 201 names; none for a locked book, one without a cover
// record, or a record out of bounds or larger than kMaxCoverBytes.
std::optional<std::string> ReadMobiCover(const std::string& path);

// Shared with the book reader (mobi_book.cpp).
TMobiMetadata MetadataOf(const MOBIData* m);
bool IsLocked(const MOBIData* m);

} // namespace lectorn
