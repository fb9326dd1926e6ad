// A small tmpfs in a mount namespace of the test's own, for saves onto a full disk.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace lectorn::test {

// Mounts a tmpfs of `size` (as "64k") over `dir` in a mount namespace of this process's own;
// false when the process may not (the caller skips). Unmount with ::umount(dir).
inline bool MountSmallTmpfs(const std::string& dir, const char* size) {
    const std::string options = std::string("size=") + size;
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Fills every page left on the file system of `file`'s folder.
inline void FillDisk(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace lectorn::test
