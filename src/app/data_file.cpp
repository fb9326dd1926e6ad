/*
 * Reads a file into memory under a byte limit, and replaces one by way of a synced temporary file
 * and a rename. Both check the file type with stat calls before any data moves, and both report
 * failure by return value. The writing side also turns errno into text, so the number has to
 * survive the cleanup calls. The clock and the moving aside of damaged files stand apart from
 * both.
 */
#include "app/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace lectorn {
namespace {

// One write may take only part of the data, so the rest is offered again until none is left. On
// false, errno holds the reason.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

TDataFileRead ReadDataFile(const std::string& path, long maxBytes, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TDataFileRead::Missing
                                                   : TDataFileRead::NotRegular;
    TDataFileRead result = TDataFileRead::NotRegular;
    struct stat st {};
    // Asked of the open descriptor, so the answer is about the very file being read, whatever
    // happens to the path meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        result = st.st_size > maxBytes ? TDataFileRead::TooLarge : TDataFileRead::Read;
        char buffer[16384];
        while (result == TDataFileRead::Read) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                break;
            if (n < 0)
                result = TDataFileRead::NotRegular;
            // The file grew while read.
            else if (text.size() + std::size_t(n) > std::size_t(maxBytes))
                result = TDataFileRead::TooLarge;
            else
                text.append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    if (result != TDataFileRead::Read)
        text.clear();
    return result;
}

bool WriteDataFile(const std::string& fileName, std::string_view data, std::string* reason) {
    auto fail = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path(fileName);
    // A rename would replace the link itself, so its target is looked up first.
    if (fs::is_symlink(path, ec))
        if (fs::path target = fs::canonical(path, ec); !ec)
            path = target;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail("it is not a regular file");

    // For /a/b.ini this gives /a/.b.ini.XXXXXX, in the same folder because a rename cannot cross
    // file systems.
    std::string temp = (path.parent_path() / ".").string();
    temp.append(path.filename().string()).append(".XXXXXX");
    // mkstemp gives the owner alone access; an existing file's mode is copied on below.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(std::strerror(errno));
    // Every step is checked: a buffered write that failed must never be renamed into place.
    const bool written = WriteAll(fd, data) &&
                         (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    // The close below may overwrite errno.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temp.c_str());
        return fail(std::strerror(error));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail(std::strerror(error));
    }
    // The new name is on disk only when its folder is.
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::int64_t TChangeClock::Now() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // With FLast at 1000, a clock still reading 1000 gives 1001; one then set back to 990 gives
    // 1002.
    FLast = std::max(FLast + 1, std::int64_t(ms));
    return FLast;
}

void KeepDamagedCopy(const std::string& path, int copies) {
    auto copy = [&path](int n) {
        return path + ".damaged" + (n ? "." + std::to_string(n) : std::string());
    };
    std::error_code ec;
    std::filesystem::remove(copy(copies - 1), ec);
    // Highest number first, so that no copy lands on one not yet moved. With copies at 3,
    // .damaged.2 is removed, .1 becomes .2 and .damaged becomes .1.
    for (int n = copies - 1; n > 0; --n)
        std::filesystem::rename(copy(n - 1), copy(n), ec);
    std::filesystem::rename(path, copy(0), ec);
}

} // namespace lectorn
