#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace lectorn {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a book opens fast anyway.
constexpr std::size_t kSmallest = std::size_t(8) << 20;
// malloc's own limit for blocks taken from the heap.
constexpr std::size_t kLargestHeapBlock = std::size_t(32) << 20;
// The heap's growth is asked for with blocks below the size that malloc maps on its own.
constexpr std::size_t kProbe = std::size_t(64) << 10;

} // namespace

void PrepareHeapFor(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    if (bytes < kSmallest)
        return;
    // mallopt takes ints: stay well inside them.
    bytes = std::min(bytes, std::size_t(256) << 20);
    // A heap that has grown for an earlier book and kept it is ready.
    if (mallinfo2().fordblks >= bytes)
        return;
    // The next growth takes the whole stretch, and freeing never gives it back; large
    // blocks (the book's bytes themselves) come from it too instead of pages of their own.
    mallopt(M_TOP_PAD, int(bytes));
    mallopt(M_TRIM_THRESHOLD, int(bytes * 2));
    mallopt(M_MMAP_THRESHOLD, int(std::min(bytes, kLargestHeapBlock)));
    auto* const before = static_cast<char*>(sbrk(0));
    void* probes[64];
    int n = 0;
    while (n < 64 && static_cast<char*>(sbrk(0)) == before)
        probes[n++] = malloc(kProbe);
    auto* const end = static_cast<char*>(sbrk(0));
    while (n > 0)
        free(probes[--n]);
    if (end == before)
        return;
    const auto top = reinterpret_cast<std::uintptr_t>(end) & ~(kHugePage - 1);
    const auto bottom =
        (reinterpret_cast<std::uintptr_t>(end) - bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (top > bottom)
        madvise(reinterpret_cast<void*>(bottom), top - bottom, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

} // namespace lectorn
