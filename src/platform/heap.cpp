#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lectorn {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// malloc's own limit for blocks taken from the heap.
constexpr std::size_t kLargestHeapBlock = std::size_t(32) << 20;
// The heap's growth is asked for with blocks below the size that malloc maps on its own.
constexpr std::size_t kProbe = std::size_t(64) << 10;
// malloc's defaults for what PrepareHeapFor changes.
constexpr int kDefaultPad = 128 << 10;

// Whether the tuning is in force (the heap is the process's, and so is this).
bool Prepared = false;

} // namespace

void PrepareHeapFor(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    if (bytes < kSmallestPreparedHeap)
        return;
    // mallopt takes ints: stay well inside them.
    bytes = std::min(bytes, std::size_t(256) << 20);
    // A heap that has grown for an earlier book and kept it is ready.
    const std::size_t freeBytes = mallinfo2().fordblks;
    if (freeBytes >= bytes)
        return;
    // The next growth takes the whole stretch, and freeing never gives it back; large
    // blocks (the book's bytes themselves) come from it too instead of pages of their own.
    mallopt(M_TOP_PAD, int(bytes));
    mallopt(M_TRIM_THRESHOLD, int(bytes * 2));
    mallopt(M_MMAP_THRESHOLD, int(std::min(bytes, kLargestHeapBlock)));
    Prepared = true;
    // Probes are served from free blocks until those that fit one are used up: enough of them
    // to take all the free space reach the top, which then grows.
    std::vector<void*> probes;
    probes.reserve(freeBytes / kProbe + 2);
    auto* const before = static_cast<char*>(sbrk(0));
    while (probes.size() < probes.capacity() && static_cast<char*>(sbrk(0)) == before) {
        void* probe = malloc(kProbe);
        if (!probe)
            break;
        probes.push_back(probe);
    }
    auto* const end = static_cast<char*>(sbrk(0));
    for (void* probe : probes)
        free(probe);
    if (end == before)
        return;
    const auto top = reinterpret_cast<std::uintptr_t>(end) & ~(kHugePage - 1);
    const auto bottom =
        (reinterpret_cast<std::uintptr_t>(end) - bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (top > bottom)
        // madvise takes the page-aligned address as a pointer.
        madvise(reinterpret_cast<void*>(bottom), // NOLINT(performance-no-int-to-ptr)
                top - bottom, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

void PrepareHeapForBook(std::size_t fileBytes) {
    const std::size_t need = fileBytes * 8;
    if (need >= kSmallestPreparedHeap)
        PrepareHeapFor(need);
    else
        ReleasePreparedHeap();
}

void ReleasePreparedHeap() {
#if defined(__GLIBC__)
    if (!Prepared)
        return;
    Prepared = false;
    mallopt(M_TOP_PAD, kDefaultPad);
    mallopt(M_TRIM_THRESHOLD, kDefaultPad);
    mallopt(M_MMAP_THRESHOLD, kDefaultPad);
    malloc_trim(0);
#endif
}

} // namespace lectorn
