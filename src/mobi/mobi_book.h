// A Kindle book (MOBI, AZW, AZW3, PRC) as one continuous HTML book, read through libmobi: the
// old format's one text (KF7) or the newer one's files (KF8) in order, every link target an
// anchor that filepos and kindle:pos links lead to, pictures named as parts of the book file
// and handed over from memory, the book's style sheets gathered into the head. A book locked
// with DRM is refused: nothing is ever decrypted. Embedded fonts stay out, as for EPUB.
#pragma once

#include "platform/exceptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lectorn {

// Why a Kindle book cannot be opened, in words a reader is shown.
class EMobiError : public Exception {
public:
    using Exception::Exception;
};

// What the book's EXTH records say of it (UTF-8; empty where they say nothing).
struct TMobiMetadata {
    std::string Title;
    std::vector<std::string> Authors;
    std::string Publisher, Date, Language, Isbn, Description, Rights, Subject;
};

struct TMobiTocEntry {
    std::string Title;
    std::string Anchor; // the anchor of its target in the book's HTML
    int Level = 0;      // 0 at the top
};

struct TMobiBook {
    std::string Html; // UTF-8
    TMobiMetadata Metadata;
    // The NCX's entries (the KF8 navigation is one too), in reading order with their nesting;
    // entries whose target cannot be found lead to the start of their file.
    std::vector<TMobiTocEntry> Contents;
    // The pictures the text shows, by the SRC the HTML gives them.
    std::unordered_map<std::string, std::string> Pictures;
    std::string Cover; // the cover record's picture, empty without one
    bool Kf8 = false;
};

// By the extension (.mobi, .azw, .azw3, .prc), else by the database type in the file's header.
bool IsMobiFile(const std::string& path);
// Whether the start of a file (at least its first 68 bytes) is a Kindle book's header.
bool LooksLikeMobi(std::string_view head);

// Both raise EMobiError for a locked, damaged or oversized book. Book names the book file for
// the pictures' SRC values and the messages.
TMobiBook ReadMobiBook(const std::string& path);
TMobiBook ReadMobiBook(std::string_view bytes, const std::string& book);

// The HTML of a Kindle book file, none for any other file (for the headless layout dump).
std::optional<std::string> MobiBookSource(const std::string& path);

} // namespace lectorn
