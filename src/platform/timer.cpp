/*
 * Wraps a QTimer so that the header needs no Qt, passing each timeout to the callback held at that
 * moment.
 */
#include "platform/timer.h"

#include <QTimer>

namespace lectorn {

class TTimerImpl {
public:
    QTimer Timer;
};

TTimer::TTimer() : FImpl(std::make_unique<TTimerImpl>()) {
    QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] {
        if (OnTimer)
            OnTimer();
    });
}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const {
    return FImpl->Timer.isActive();
}

void TTimer::SetEnabled(bool enabled) {
    // QTimer restarts its countdown when started while active, so a repeated enable must stop
    // here.
    if (enabled == FImpl->Timer.isActive())
        return;
    if (enabled)
        FImpl->Timer.start();
    else
        FImpl->Timer.stop();
}

int TTimer::Interval() const {
    return FImpl->Timer.interval();
}
void TTimer::SetInterval(int ms) {
    FImpl->Timer.setInterval(ms);
}

} // namespace lectorn
