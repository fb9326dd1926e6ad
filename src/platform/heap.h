// Preparing the heap for a large book.
#pragma once

#include <cstddef>

namespace lectorn {

// A book is built from hundreds of thousands of small allocations, and the first touch of
// every fresh 4 KiB page costs a page fault: a quarter of the time of opening a large book.
// Grows the heap once by about bytes and asks the kernel to back that stretch with huge
// pages where it offers them on request; the heap then keeps what it has grown to.
// Does nothing for small sizes or where the system has no such request.
void PrepareHeapFor(std::size_t bytes);

} // namespace lectorn
