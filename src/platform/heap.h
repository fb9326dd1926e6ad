// Preparing the heap for a large book.
#pragma once

#include <cstddef>

namespace lectorn {

// A book is built from hundreds of thousands of small allocations, and the first touch of
// every fresh 4 KiB page costs a page fault: a quarter of the time of opening a large book.
// Grows the heap once by about bytes and asks the kernel to back that stretch with huge
// pages where it offers them on request; the heap then keeps what it has grown to.
// Does nothing for small sizes or where the system has no such request. It tunes malloc for
// the whole process: the application calls it, not a widget.
void PrepareHeapFor(std::size_t bytes);

// What PrepareHeapFor leaves undone: below this it does nothing.
constexpr std::size_t kSmallestPreparedHeap = std::size_t(8) << 20;

// Gives back to the system the free memory a heap prepared for a large book holds, and
// undoes the tuning, so that a small book read after a large one does not keep the large
// one's heap. Does nothing when the heap was not prepared since the last release.
void ReleasePreparedHeap();

// For a book file of that size about to be read: a book's bytes, blocks, runs and lines take
// about eight times its size. Prepares the heap for a large book, and gives back for a small
// one what an earlier large book left.
void PrepareHeapForBook(std::size_t fileBytes);

} // namespace lectorn
