/*
 * Turns the session signals into a callback through a non-blocking pipe. The handler writes a byte
 * to the pipe. A socket notifier on the read end wakes the event loop, and readPipe drains the
 * pipe and then calls the callback.
 */
#include "toolkit/qt/session_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace pagora::qt {
namespace {

constexpr std::array kSessionSignals{SIGTERM, SIGINT, SIGHUP};
// These are file-scope because the handler can reach nothing else; they are -1 while no pipe is
// open.
int pipeFds[2] = {-1, -1};

void onSignal(int) {
    // Restores errno so that the code the signal interrupted sees its own errno unchanged.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

}  // namespace

SessionSignals::SessionSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // If the pipe fails, no handler is installed and the signals keep their previous disposition.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readPipe(); });
    struct sigaction action {};
    action.sa_handler = pagora::qt::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSessionSignals) sigaction(number, &action, nullptr);
}

SessionSignals::~SessionSignals() {
    if (!notifier_) return;
    for (int number : kSessionSignals) signal(number, SIG_DFL);
    notifier_.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void SessionSignals::readPipe() {
    char bytes[16];
    // Draining everything first means that several signals arriving before the loop wakes give a
    // single callback.
    while (::read(pipeFds[0], bytes, sizeof bytes) > 0) {
    }
    if (onSignal_) onSignal_();
}

}  // namespace pagora::qt
