#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace pagora::qt {

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, a closed
// terminal) into a call of `onSignal` from the event loop, also from the
// nested loops of a load or a box. The handler only writes a byte to a pipe.
// One instance at a time. UI thread only.
class SessionSignals : public QObject {
  public:
    explicit SessionSignals(std::function<void()> onSignal);
    ~SessionSignals() override;

  private:
    void readPipe();
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace pagora::qt
