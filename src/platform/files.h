// Book files on disk. Books written for case-insensitive file systems often name their files
// in another letter case than the disk has, so lookups fall back to ignoring case.
#pragma once

#include <optional>
#include <string>

namespace lectorn {

// The path of an existing file or directory for `path` (UTF-8, "/" separators): the path
// itself when it exists, else the first match in sorted order, one component at a time,
// ignoring letter case; nothing when no such file exists.
std::optional<std::string> FindFileIgnoringCase(const std::string& path);

// True when FindFileIgnoringCase finds a regular file.
bool BookFileExists(const std::string& path);

// Why an existing path cannot be read as a book: a folder, a device or pipe, no permission
// (the system's reason); nothing when it is a readable regular file or does not exist.
// Never blocks, a pipe without a writer included.
std::optional<std::string> BookFileProblem(const std::string& path);

// path made absolute and clean (no "." or ".." parts, single separators), as the viewer names
// the files it shows; empty stays empty.
std::string AbsolutePath(const std::string& path);

// The whole content of a file (found ignoring case); nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

} // namespace lectorn
