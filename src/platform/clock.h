#pragma once

#include <cstdint>

namespace lectorn {

// Milliseconds on a monotonic clock (wraps after 49 days, like the multimedia timer the
// animation code was written for); only differences are meaningful.
std::uint32_t TimeGetTime();

} // namespace lectorn
