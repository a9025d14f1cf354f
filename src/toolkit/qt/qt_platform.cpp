#include "toolkit/qt/qt_platform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontDatabase>
#include <QThread>
#include <cstdio>
#include <utility>

#include "toolkit/qt/fonts.h"
#include "toolkit/qt/main_widget.h"
#include "toolkit/qt/session_signals.h"
#include "toolkit/x11/x11_connection.h"
#include "toolkit/x11/x11_desktop.h"
#include "toolkit/x11/x11_window.h"

namespace pagora::qt {
namespace {

// Before any window: the X11 class of every window comes from it.
int nameApplication() {
    QApplication::setApplicationName(QStringLiteral("Pagora"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    // Whatever a queued call, a timer or a hotkey asked of the X server (a
    // repaint, a new shape) goes out before the loop sleeps, not with the
    // next event that happens to arrive.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { x11::flush(); });
    return 0;
}

// The platform whose reader runs, for the message handler below.
QtPlatform* running = nullptr;
QtMessageHandler previousHandler = nullptr;

// When the display goes away (the X server died, a remote session dropped),
// Qt warns that the X11 connection broke and ends the process with exit() at
// once: the program's loop is never left. The warning is the last moment the
// reader is whole (exit() destroys the thread's objects, the text
// conversions among them, before anything registered with it runs), so the
// reader is told there, once its connection is seen broken.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (running && type != QtDebugMsg && type != QtInfoMsg && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        xcb_connection_t* c = x11::connection();
        if (c && xcb_connection_has_error(c)) running->displayLost();
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

QtPlatform::QtPlatform()
    : timers_([this](TimerId id) {
          if (events_) events_->onTimerTick(id);
      }),
      toolkit_{window_, canvas_,   dialogs_, timers_, loop_,     clock_,
               files_,  measurer_, input_,   input_,  shortcuts_} {
    static const int named = nameApplication();
    (void)named;
}

QtPlatform::~QtPlatform() {
    if (running == this) running = nullptr;
    if (fontLoader_.joinable()) fontLoader_.join();
}

void QtPlatform::loadFontsAhead() {
    // The database is Qt's, behind its own lock: the first font the UI
    // thread resolves waits for it rather than loading it again.
    if (!fontLoader_.joinable()) fontLoader_ = std::thread([] { QFontDatabase::families(); });
}

void QtPlatform::displayLost() {
    running = nullptr;
    if (ReaderEvents* events = std::exchange(events_, nullptr)) events->onDisplayLost();
}

void QtPlatform::createMainWindow(ReaderEvents& events) {
    events_ = &events;
    x11::learnAtoms();
    static const QtMessageHandler handler = previousHandler = qInstallMessageHandler(onQtMessage);
    (void)handler;
    running = this;
    input_.setEvents(&events);
    shortcuts_.setEvents(&events);
    widget_ = std::make_unique<MainWidget>(canvas_);
    widget_->setEvents(&events);
    widget_->onClosed = [this] {
        if (!loop_.exitCode()) loop_.exit(0);
    };
    window_.attach(widget_.get());
    dialogs_.setOwner(widget_.get());
    signals_ = std::make_unique<SessionSignals>([this] { endFromOutside(); });
    // Another client may destroy the window (xdotool windowclose, xkill's
    // kin): the reader ends as if it had been closed.
    x11::watchDestroyed(uint32_t(widget_->winId()), [this] {
        if (widget_) widget_->markGone();
        endFromOutside();
    });
    // Shown cut out until the reader sets its colour key, then the created
    // event draws the first page.
    widget_->setHiddenUntilLayered(true);
    widget_->show();
    events.onMainWindowCreated();
    widget_->setHiddenUntilLayered(false);
    created_ = true;
    for (const Text& path : std::exchange(handedBooks_, {})) openHandedBook(path);
}

void QtPlatform::openHandedBook(const Text& path) {
    if (!created_) {
        if (!path.empty()) handedBooks_.push_back(path);
        return;
    }
    loop_.post([this, path] {
        if (events_) events_->onStartedAgain();
        if (events_ && !path.empty()) events_->onFileDropped(path);
    });
}

void QtPlatform::endFromOutside() {
    if (events_) events_->onMainWindowWillBeDestroyed();
    // The reader has ended the window (or had done so before): make sure.
    if (widget_) widget_->endWindow();
    if (!loop_.exitCode()) loop_.exit(0);
}

int QtPlatform::runEventLoop() {
    const int code = loop_.exitCode() ? *loop_.exitCode() : QApplication::exec();
    // The window goes with the loop; the reader has been told already.
    window_.attach(nullptr);
    dialogs_.setOwner(nullptr);
    input_.setEvents(nullptr);
    shortcuts_.setEvents(nullptr);
    widget_.reset();
    signals_.reset();
    events_ = nullptr;
    running = nullptr;
    created_ = false;
    return loop_.exitCode().value_or(code);
}

}  // namespace pagora::qt
