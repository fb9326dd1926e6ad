// A repeating timer on the GUI thread.
#pragma once

#include <functional>
#include <memory>

namespace lectorn {

class TTimerImpl;

class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    int Interval() const; // milliseconds
    void SetInterval(int ms);
    std::function<void()> OnTimer;

private:
    std::unique_ptr<TTimerImpl> FImpl;
};

} // namespace lectorn
