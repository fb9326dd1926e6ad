/*
 * Counts milliseconds from the first call, which starts the timer and returns about zero.
 */
#include "platform/clock.h"

#include <QElapsedTimer>

namespace lectorn {

std::uint32_t TimeGetTime() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return std::uint32_t(timer.elapsed());
}

} // namespace lectorn
