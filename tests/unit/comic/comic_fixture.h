// What the comic book tests share: the test data's malformed comic books with what their
// refusal says, and how large the process has been in memory.
#pragma once

#include <sys/resource.h>

namespace lectorn::test {

struct TMalformedComic {
    const char* File; // in formats/
    const char* Says;
};

inline constexpr TMalformedComic kMalformedComics[] = {
    {"zip-bomb.cbz", "a zip bomb"},
    {"zip-bomb-512mib.cbz", "a zip bomb"},
    {"path-traversal.cbz", "\"../evil.jpg\" would reach outside the book"}};

// The largest this process has been in memory so far.
inline long PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

} // namespace lectorn::test
