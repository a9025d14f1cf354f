#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "toolkit/qt/main_widget.h"
#include "toolkit/x11/x11_compositor.h"
#include "toolkit/x11/x11_desktop.h"
#include "toolkit/x11/x11_window.h"

// Window-manager placement: where the window stands, its size limits and
// always-on-top, kept through what window managers do with them.
namespace pagora::qt {
namespace {

// After a show, how long the window counts as being where it was shown.
constexpr int kSettleAfterShowMs = 500;
// After the window manager has taken the window in anew, how long a window
// manager that places it as it sees fit may still move it.
constexpr int kSettleAfterManagedMs = 150;
// When the place asked for is asked for again after the window manager has
// taken the window in (some place it a moment later).
constexpr int kPlaceAskedAgainAfterMs[] = {0, 30, 80, 150};
// The longest wait for the window manager to let go of an unmapped window.
constexpr int kLetGoWaitMs = 500;

}  // namespace

void MainWidget::setKeptAbove(bool above) {
    keptAbove_ = above;
    if (testAttribute(Qt::WA_WState_Created) && !gone_) {
        x11::setKeptAbove(uint32_t(winId()), above, isVisible());
    }
}

void MainWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const auto window = uint32_t(winId());
    // Qt maps the window with the state of its creation flags.
    if (!keptAbove_) x11::setKeptAbove(window, false, true);
    // Qt tells the window manager the size limits as it maps the window.
    holdSize(size());
    if (watchedWindow_ != window) {
        watchedWindow_ = window;
        x11::dropSyncRequest(window);
        x11::watchManaged(window, this, [this] { managedAnew(); });
        x11::watchCompositor(this, [this](bool running) { compositorChanged(running); });
    }
    // While a window manager takes the window in, it may stand for a moment
    // in a frame not yet moved into place (at 0,0: edge hiding would slide
    // it away); it counts as being where it was shown until it has settled.
    if (bypassingWindowManager_) return;
    // A tiling one (i3) puts a floating window lower and to the right of the
    // place asked for, as if for a title bar it then does not draw: the place
    // is asked for again once the window is taken in. Only there: elsewhere
    // that would undo a move made from outside right after the start.
    if (!placeWanted_ && x11::windowManagerTiles()) placeWanted_ = pos();
    settle(placeWanted_.value_or(pos()), kSettleAfterShowMs);
}

void MainWidget::settle(QPoint at, int forMs) {
    settlingAt_ = at;
    const uint64_t settling = ++settlings_;
    QTimer::singleShot(forMs, this, [this, settling] {
        if (settling == settlings_) settlingAt_.reset();
    });
}

void MainWidget::managedAnew() {
    if (gone_ || ended_ || bypassingWindowManager_ || !isVisible()) return;
    const auto window = uint32_t(winId());
    // Some window managers forget always-on-top when they take a window in
    // anew, after it was hidden or slid off the screen.
    if (keptAbove_) x11::reassertKeptAbove(window);
    x11::declareLook(window, alpha_ == 255);
    // Some place a window handed back to them where they see fit, at once or
    // a moment after taking it in (fluxbox: beside the other windows). The
    // place asked for is asked for again while that settles, unless the
    // reader has moved the window since. A window manager places the window
    // as it takes it in; a user's own move comes later than this.
    const std::optional<QPoint> wanted = std::exchange(placeWanted_, std::nullopt);
    if (settlingAt_) settle(wanted.value_or(*settlingAt_), kSettleAfterManagedMs);
    if (!wanted) return;
    const uint64_t move = moves_;
    for (const int delayMs : kPlaceAskedAgainAfterMs) {
        QTimer::singleShot(delayMs, this, [this, window, wanted, move] {
            if (move != moves_ || gone_ || ended_ || bypassingWindowManager_ || !isVisible())
                return;
            int x = 0, y = 0;
            if (x11::positionOnRoot(window, x, y) && QPoint(x, y) != *wanted) {
                x11::requestPosition(window, wanted->x(), wanted->y());
            }
        });
    }
}

void MainWidget::setLeastSize(const QSize& least) {
    leastSize_ = least;
    // Qt hands a widget's limits to its window as they are set.
    if (x11::windowManagerTiles()) {
        holdSize(size());
    } else {
        setMinimumSize(least);
    }
}

void MainWidget::resizeOwn(const QSize& wanted) {
    const QSize size = wanted.expandedTo(leastSize_);
    holdSize(size);
    resize(size);
}

void MainWidget::holdSize(const QSize& size) {
    QWindow* window = windowHandle();
    // Elsewhere the window stays resizable from outside.
    if (!window || gone_ || !x11::windowManagerTiles()) return;
    // The limits go to the window manager at once; a window outside them is
    // resized to them by Qt.
    if (window->minimumSize() != size) window->setMinimumSize(size);
    if (window->maximumSize() != size) window->setMaximumSize(size);
}

void MainWidget::moveExactly(int x, int y) {
    // The pointer leaves the window while it is being resized; it stays put.
    if (sizing_) return;
    ++moves_;
    ++settlings_;
    settlingAt_.reset();
    const QRect target(QPoint(x, y), size());
    const QScreen* s = screen();
    const bool onScreen = !s || s->virtualGeometry().contains(target);
    if (onScreen == bypassingWindowManager_ && windowHandle()) {
        setBypassingWindowManager(!onScreen, target.topLeft());
    } else {
        move(target.topLeft());
    }
}

void MainWidget::setBypassingWindowManager(bool bypass, QPoint at) {
    bypassingWindowManager_ = bypass;
    if (!isVisible() || gone_) {
        windowHandle()->setFlag(Qt::X11BypassWindowManagerHint, bypass);
        move(at);
        return;
    }
    // The window manager notices the change only when the window is mapped
    // anew; an unmapped window is let go of (taken out of its frame) first.
    hide();
    if (bypass) x11::waitUntilChildOfRoot(uint32_t(winId()), kLetGoWaitMs);
    windowHandle()->setFlag(Qt::X11BypassWindowManagerHint, bypass);
    move(at);
    if (!bypass) placeWanted_ = at;
    showWithoutActivating();
}

void MainWidget::showWithoutActivating() {
    if (isVisible() || ended_ || gone_) return;
    // A user time of 0 asks the window manager not to activate the window.
    winId();
    windowHandle()->setProperty("_q_showWithoutActivating", true);
    show();
    windowHandle()->setProperty("_q_showWithoutActivating", QVariant());
}

}  // namespace pagora::qt
