#include "platform/heap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

namespace lectorn {
namespace {

// AddressSanitizer brings an allocator of its own, whose heap the C library's statistics
// cannot see: these tests are for the C library's heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

#define SKIP_UNDER_OWN_ALLOCATOR()                                                             \
    if (kOwnAllocator)                                                                         \
    GTEST_SKIP() << "the sanitizer's allocator replaces the heap"

TEST(PrepareHeapFor, GrowsOnceAndTheHeapKeepsWorking) {
    SKIP_UNDER_OWN_ALLOCATOR();
    PrepareHeapFor(1000); // too small to do anything
    PrepareHeapFor(std::size_t(24) << 20);
    const std::size_t arena = mallinfo2().arena;
    EXPECT_GE(mallinfo2().fordblks, std::size_t(24) << 20);
    // Ready already: no second growth.
    PrepareHeapFor(std::size_t(24) << 20);
    EXPECT_EQ(mallinfo2().arena, arena);
    // The prepared stretch serves and takes back allocations of every size.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t size = 16; size < (std::size_t(4) << 20); size = size * 3 / 2 + 1) {
        blocks.emplace_back(new char[size]);
        std::memset(blocks.back().get(), 0x5a, size);
    }
    blocks.clear();
    EXPECT_GE(mallinfo2().fordblks, std::size_t(24) << 20);
}

TEST(PrepareHeapFor, GrowsAlsoWhenMuchOfTheHeapIsFreeButTooLittle) {
    SKIP_UNDER_OWN_ALLOCATOR();
    // Holes of 96 KiB kept apart by small blocks still in use, as an earlier book leaves
    // them: more of them than a few probes fill.
    std::vector<std::unique_ptr<char[]>> holes, kept;
    for (int i = 0; i < 250; ++i) {
        holes.emplace_back(new char[std::size_t(96) << 10]);
        kept.emplace_back(new char[64]);
    }
    holes.clear();
    const std::size_t wanted = mallinfo2().fordblks + (std::size_t(16) << 20);
    PrepareHeapFor(wanted);
    EXPECT_GE(mallinfo2().fordblks, wanted);
}

} // namespace
} // namespace lectorn
