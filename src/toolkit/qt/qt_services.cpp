/*
 * Backs the toolkit's timers, event loop and clock with Qt and the C library. Two QTimers pass
 * their ticks to one callback, tagged by id. The event loop wraps QCoreApplication's event
 * processing, queued posting and exit. The clock reads the steady clock and the local time.
 */
#include "toolkit/qt/qt_services.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>

namespace pagora::qt {

QtTimers::QtTimers(std::function<void(TimerId)> onTick) {
    for (TimerId id : {TimerId::AutoTurn, TimerId::EdgeHide}) {
        // The lambda captures its own id, so the one callback can tell which timer ticked.
        QObject::connect(&timerFor(id), &QTimer::timeout, [onTick, id] { onTick(id); });
    }
}

QTimer& QtTimers::timerFor(TimerId timer) {
    return timer == TimerId::AutoTurn ? autoTurn_ : edgeHide_;
}

void QtTimers::setPeriod(TimerId timer, int periodMs) {
    QTimer& t = timerFor(timer);
    if (periodMs <= 0) {
        t.stop();
        return;
    }
    // Asking again for the running period leaves the countdown alone: setPeriod(AutoTurn, 3000)
    // called twice still ticks 3 s after the first call.
    if (t.isActive() && t.interval() == periodMs) return;
    t.start(periodMs);  // a new period starts counting afresh
}

int QtTimers::period(TimerId timer) const {
    const QTimer& t = timer == TimerId::AutoTurn ? autoTurn_ : edgeHide_;
    // A stopped timer reads as 0, the same value that setPeriod takes to mean stop.
    return t.isActive() ? t.interval() : 0;
}

void QtEventLoop::processEvents() {
    QCoreApplication::processEvents();
}

void QtEventLoop::waitLettingEventsRun(int ms) {
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

void QtEventLoop::post(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void QtEventLoop::exit(int code) {
    exitCode_ = code;
    // Ends every running loop, the nested ones of open boxes included.
    QCoreApplication::exit(code);
}

int64_t SystemClock::uptimeMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::localTime() const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace pagora::qt
