/*
 * Counts milliseconds from the first call of TimeGetTime, and fixes the C library's time zone
 * through the TZ variable.
 */
#include "platform/clock.h"

#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>

namespace lectorn {

std::uint32_t TimeGetTime() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return std::uint32_t(timer.elapsed());
}

void ReadTimeZoneOnce() {
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

} // namespace lectorn
