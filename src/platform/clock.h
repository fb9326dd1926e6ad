#pragma once

#include <cstdint>

namespace lectorn {

// Milliseconds on a monotonic clock (wraps after 49 days, like the multimedia timer the
// animation code was written for); only differences are meaningful.
std::uint32_t TimeGetTime();

// Without TZ, the C library looks the system's time zone file up again at every conversion to
// local time, and a zip archive converts the date of each entry as it is opened: an EPUB novel
// opened on eight threads spent a third of its joining on that. When TZ is unset this names
// the same zone, read once, for the rest of the process. Call it first in main, before any
// thread starts; a TZ already set is left as it is.
void ReadTimeZoneOnce();

} // namespace lectorn
