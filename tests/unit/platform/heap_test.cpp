#include "platform/heap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

namespace lectorn {
namespace {

// Under AddressSanitizer its own allocator stands in for malloc, which these tests measure.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMallocReplaced = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMallocReplaced = true;
#else
constexpr bool kMallocReplaced = false;
#endif
#else
constexpr bool kMallocReplaced = false;
#endif

TEST(PrepareHeapFor, GrowsOnceAndTheHeapKeepsWorking) {
    if (kMallocReplaced)
        GTEST_SKIP() << "malloc is replaced by the sanitizer's allocator";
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

TEST(PrepareHeapFor, ASmallBookAfterALargeOneGivesTheHeapBack) {
    if (kMallocReplaced)
        GTEST_SKIP() << "malloc is replaced by the sanitizer's allocator";
    PrepareHeapForBook(std::size_t(4) << 20); // eight times that
    EXPECT_GE(mallinfo2().fordblks, std::size_t(32) << 20);
    PrepareHeapForBook(std::size_t(64) << 10);
    EXPECT_LT(mallinfo2().fordblks, std::size_t(4) << 20);
    // malloc's own limits are back: a large block is mapped apart, not taken from the heap.
    const std::size_t arena = mallinfo2().arena;
    auto block = std::make_unique<char[]>(std::size_t(1) << 20);
    EXPECT_EQ(mallinfo2().arena, arena);
    EXPECT_GE(mallinfo2().hblkhd, std::size_t(1) << 20);
}

TEST(PrepareHeapFor, GrowsAlsoWhenMuchOfTheHeapIsFreeButTooLittle) {
    if (kMallocReplaced)
        GTEST_SKIP() << "malloc is replaced by the sanitizer's allocator";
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
