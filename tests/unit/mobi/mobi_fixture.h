// Small Kindle books of the old format (KF7) made in memory, for tests and the fuzz target's
// seeds: a Palm database whose record 0 holds the PalmDOC and MOBI headers and the EXTH
// records, then the text in uncompressed records, then the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lectorn::test {

struct TKf7Book {
    std::string Text; // the mark-up, as the book's text records hold it
    std::string Title = "A Small Book";
    std::vector<std::pair<std::uint32_t, std::string>> Exth; // (tag, value) records
    std::vector<std::string> Resources;                      // records after the text
    bool Cp1252 = false;                                     // else UTF-8
    std::uint16_t Encryption = 0;                            // the header's encryption type
};

std::string MakeKf7(const TKf7Book& book);

// The test set's malformed Kindle books that are refused (formats/), with how each message
// starts.
struct TRefusedSample {
    const char* File;
    const char* Message;
};
inline constexpr TRefusedSample kRefusedSamples[] = {
    {"moby-dick-drm.mobi", "This book is locked (DRM) and can't be opened: moby-dick-drm.mobi"},
    {"truncated.mobi", "This book is damaged and can't be opened: truncated.mobi ("},
    {"bad-record-count.mobi", "This book is damaged and can't be opened: bad-record-count.mobi ("},
};

// A JPEG of the given size, for a picture record.
std::string SmallJpeg(int width, int height);

} // namespace lectorn::test
