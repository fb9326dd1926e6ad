/*
 * Finds book files whose names may differ from the disk in letter case, and tests or reads them.
 * BookFileExists, BookFileProblem and ReadFileBytes each resolve the path anew through
 * FindFileIgnoringCase and then work on the path it found, not the one given. AbsolutePath stands
 * apart and works on the name alone.
 */
#include "platform/files.h"

#include "platform/text_case.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace lectorn {
namespace {

// The entry of `dir` named `name` ignoring case, first in sorted order.
std::optional<fs::path> MatchInDirectory(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    std::vector<std::string> matches;
    // An empty dir is the start of a relative path, so the current directory is listed, yet the
    // result gets no "./" in front. A directory that cannot be listed simply yields no match.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (EqualsIgnoringCase(entry, name))
            matches.push_back(entry);
    }
    if (matches.empty())
        return std::nullopt;
    // Listing order is unspecified, so sorting makes the choice repeatable: "Index.htm" comes
    // before "index.htm".
    std::sort(matches.begin(), matches.end());
    return dir / matches.front();
}

} // namespace

std::optional<std::string> FindFileIgnoringCase(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    if (fs::exists(path, ec))
        return path;
    const fs::path p(path);
    // "/" for an absolute path, empty for a relative one.
    fs::path current = p.root_path();
    for (const fs::path& part : p.relative_path()) {
        const std::string name = part.string();
        // These parts are appended without a lookup; an empty one comes from a trailing slash.
        if (name.empty() || name == "." || name == "..") {
            current /= part;
            continue;
        }
        // The exact spelling wins at each level, and the directory is scanned only when it is
        // absent. Once a match is taken, the walk does not return to try another.
        fs::path candidate = current / part;
        if (fs::exists(candidate, ec)) {
            current = candidate;
            continue;
        }
        auto match = MatchInDirectory(current, name);
        if (!match)
            return std::nullopt;
        current = *match;
    }
    return current.string();
}

bool BookFileExists(const std::string& path) {
    const auto found = FindFileIgnoringCase(path);
    std::error_code ec;
    return found && fs::is_regular_file(*found, ec);
}

std::optional<std::string> BookFileProblem(const std::string& path) {
    const auto found = FindFileIgnoringCase(path);
    if (!found)
        return std::nullopt;
    struct stat st {};
    if (::stat(found->c_str(), &st) != 0)
        return std::string(std::strerror(errno));
    // Must be tested before opening, since a folder can be opened read-only without an error.
    if (S_ISDIR(st.st_mode))
        return std::string("it is a folder");
    if (!S_ISREG(st.st_mode))
        return std::string("it is not a regular file");
    // Opened the way the book will be read: the permission bits alone do not tell.
    const int fd = ::open(found->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string(std::strerror(errno));
    ::close(fd);
    return std::nullopt;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    const auto found = FindFileIgnoringCase(path);
    if (!found)
        return std::nullopt;
    std::error_code ec;
    // Keeps out folders and pipes, for which the size taken below would mean nothing.
    if (!fs::is_regular_file(*found, ec))
        return std::nullopt;
    std::ifstream in(*found, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size > 0) {
        data.resize(std::size_t(size));
        in.seekg(0);
        in.read(data.data(), size);
        // Cuts the buffer to the bytes actually read, in case the file shrank meanwhile. An empty
        // file gives an empty string, not nothing.
        data.resize(std::size_t(in.gcount()));
    }
    return data;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty())
        return path;
    // Relative paths start from the process's current directory. The cleaning is textual: ".."
    // drops the part before it without following links, and the file need not exist.
    return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath())
        .toStdString();
}

} // namespace lectorn
