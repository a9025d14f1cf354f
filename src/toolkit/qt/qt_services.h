#pragma once
#include <QTimer>
#include <functional>
#include <optional>

#include "toolkit/services.h"

namespace pagora::qt {

// One QTimer per TimerId; each tick is handed to `onTick` on the UI thread.
class QtTimers : public Timers {
  public:
    explicit QtTimers(std::function<void(TimerId)> onTick);
    void setPeriod(TimerId timer, int periodMs) override;
    int period(TimerId timer) const override;

  private:
    QTimer& timerFor(TimerId timer);
    QTimer autoTurn_;
    QTimer edgeHide_;
};

// The application's event loop.
class QtEventLoop : public EventLoop {
  public:
    void processEvents() override;
    void waitLettingEventsRun(int ms) override;
    void post(std::function<void()> task) override;
    void exit(int code) override;
    // The code given to exit, once it has been called.
    std::optional<int> exitCode() const { return exitCode_; }

  private:
    std::optional<int> exitCode_;
};

// Uptime from the monotonic clock; local time from the C library.
class SystemClock : public Clock {
  public:
    int64_t uptimeMs() const override;
    LocalTime localTime() const override;
};

}  // namespace pagora::qt
