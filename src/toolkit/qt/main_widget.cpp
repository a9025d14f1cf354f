#include "toolkit/qt/main_widget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "toolkit/file_names.h"
#include "toolkit/form_layout.h"
#include "toolkit/qt/corner_resize.h"
#include "toolkit/qt/key_region.h"
#include "toolkit/qt/qt_paths.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/tray_icon.h"
#include "toolkit/x11/x11_compositor.h"
#include "toolkit/x11/x11_desktop.h"
#include "toolkit/x11/x11_shape.h"
#include "toolkit/x11/x11_window.h"

namespace pagora::qt {
namespace {

// From the first paint to the window counted as shown.
constexpr int kAfterFirstPaintMs = 250;

QRect toQRect(const Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// Creates a child control of the canvas with its form name and geometry.
template <typename W, typename... Args>
W* makeControl(QWidget* parent, Control control, bool visible, Args&&... args) {
    W* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromUtf8(controlName(control)));
    widget->setGeometry(toQRect(controlRect(control)));
    widget->setVisible(visible);
    return widget;
}

// The outline shown while the window is being resized: a grey border around
// the window's whole extent; presses go through it.
class SizingFrame : public QWidget {
  public:
    explicit SizingFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

// Reported tray clicks: 1 left click, 2 double click, 3 context request.
std::optional<TrayClick> trayClick(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return TrayClick::Left;
        case QSystemTrayIcon::DoubleClick:
            return TrayClick::Double;
        case QSystemTrayIcon::Context:
            return TrayClick::Context;
        default:
            return std::nullopt;
    }
}

}  // namespace

CanvasWidget::CanvasWidget(QtCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setObjectName(QString::fromUtf8(controlName(Control::Canvas)));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    if (!painted_) {
        painted_ = true;
        if (onFirstPainted) QTimer::singleShot(0, this, onFirstPainted);
    }
    QPainter painter(this);
    if (transparentKey_) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(event->rect().topLeft(),
                          keyedOut(canvas_.image(), event->rect(), *transparentKey_));
    } else {
        painter.drawImage(event->rect(), canvas_.image(), event->rect());
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (!events_) return;
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        events_->onCanvasLeftPress(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        events_->onCanvasRightPress();
    }
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    if (onPointer) onPointer(event);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (onPointer) onPointer(event);
}

MainWidget::MainWidget(QtCanvas& canvas)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      canvas_(canvas),
      canvasWidget_(new CanvasWidget(canvas, this)),
      contextMenu_(this) {
    setWindowTitle(QStringLiteral("Pagora"));
    // Under a compositor, a window with an alpha channel for it to blend.
    // Without one the server would blend such a window itself, at a cost
    // on every page turn: the window has none then. (A compositor started
    // later finds a shaped window, which it shows as well.)
    compositing_ = x11::compositorRunning();
    if (compositing_) setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    setGeometry(toQRect(kFormRect));
    canvas_.resize(kFormRect.width, kFormRect.height);
    canvasWidget_->setGeometry(toQRect(controlRect(Control::Canvas)));
    QWidget* page = canvasWidget_;
    panelBox_ = makeControl<PanelBoxWidget>(page, Control::PanelBox, false);
    scrollBar_ = makeControl<QScrollBar>(page, Control::ScrollBar, false, Qt::Vertical);
    setUpPanelBar(scrollBar_, [this] { return events_; });
    sizingFrame_ = new SizingFrame(this);
    // The icons, and the reader's work after its start, come once the page
    // is on screen: a moment after the first paint, which may come before
    // the window manager has shown the window (the work would hold up the
    // paint that shows it). A window that is never painted (wholly
    // transparent) gets them a moment later.
    canvasWidget_->onFirstPainted = [this] {
        onFirstPainted();
        QTimer::singleShot(kAfterFirstPaintMs, this, [this] { onFirstShown(); });
    };
    QTimer::singleShot(1000, this, [this] { onFirstShown(); });
    // Ctrl+F while the reader is the active window: as the menu's 查找.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        if (events_) events_->onMenuItem(MenuItem::Find);
    });
    // A change is shown together with the shape it gives the window.
    canvas_.setOnChanged([this](const QRect& rect) {
        unshown_ += rect;
        scheduleShapeRefresh();
    });
}

MainWidget::~MainWidget() = default;

void MainWidget::setEvents(ReaderEvents* events) {
    events_ = events;
    canvasWidget_->setEvents(events);
    panelBox_->setEvents(events);
}

QWidget* MainWidget::control(Control control) const {
    switch (control) {
        case Control::Canvas:
            return canvasWidget_;
        case Control::PanelBox:
            return panelBox_;
        case Control::ScrollBar:
            return scrollBar_;
    }
    return nullptr;
}

void MainWidget::setLayering(Color key, int alpha) {
    key_ = key;
    alpha_ = std::clamp(alpha, 0, 255);
    // Partial opacity needs a compositor; without one only 0 (an empty shape)
    // and 255 make a difference. 0 is asked of the compositor too: mutter
    // takes an empty shape for no shape at all and would show the window.
    if (windowHandle()) windowHandle()->setOpacity(alpha_ / 255.0);
    if (testAttribute(Qt::WA_WState_Created) && !gone_) {
        x11::declareLook(uint32_t(winId()), alpha_ == 255);
    }
    refreshShape();
}

void MainWidget::setHiddenUntilLayered(bool hidden) {
    hiddenUntilLayered_ = hidden;
    refreshShape();
}

void MainWidget::scheduleShapeRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refreshShape(); }, Qt::QueuedConnection);
}

QRegion MainWidget::visibleChildren() const {
    QRegion region;
    for (QWidget* child : {static_cast<QWidget*>(panelBox_), static_cast<QWidget*>(scrollBar_)}) {
        if (child->isVisibleTo(this)) {
            region += child->geometry().translated(canvasWidget_->pos());
        }
    }
    if (sizingFrame_->isVisibleTo(this)) region += sizingFrame_->geometry();
    return region;
}

const QRegion& MainWidget::lettersOf(Color key) {
    // A page drawn once asks for its shape more than once (the change it
    // reported, the reader's own refresh): its pixels are read once.
    if (!letters_ || letters_->changes != canvas_.changes() || letters_->key != key)
        letters_ = Letters{canvas_.changes(), key, regionNotKeyed(canvas_.image(), key)};
    return letters_->region;
}

void MainWidget::refreshShape() {
    refreshPending_ = false;
    if (!testAttribute(Qt::WA_WState_Created) || gone_) {
        showChanges();
        return;
    }
    const auto window = uint32_t(winId());
    // A window made anew by Qt starts without a shape.
    if (shapeWindow_ != window) {
        shape_ = {Shape::Whole, {}};
        blended_ = false;
        alphaVisual_ = x11::hasAlpha(window);
        shapeWindow_ = window;
    }
    const bool blend = key_ && alphaVisual_ && compositing_;
    Shape wanted{Shape::Whole, {}};
    if (!key_) {
        if (hiddenUntilLayered_) wanted.kind = Shape::Nothing;
    } else if (alpha_ == 0) {
        wanted.kind = Shape::Nothing;
    } else {
        wanted.region =
            (lettersOf(*key_).translated(canvasWidget_->pos()) + visibleChildren()) & rect();
        wanted.kind = wanted.region.isEmpty() ? Shape::Nothing : Shape::Letters;
    }
    const bool switching = blend != blended_;
    if (!switching && wanted.kind == shape_.kind && wanted.region == shape_.region) {
        showChanges();
        return;
    }
    canvasWidget_->setTransparentKey(blend ? key_ : std::nullopt);
    blended_ = blend;

    if (wanted.kind == Shape::Nothing) {
        x11::setEmptyShape(window);
        shape_ = wanted;
        showChanges();
        return;
    }
    if (blend && !switching && shape_.kind == Shape::Letters) {
        // The compositor draws what the pixels say; only clicks follow the
        // letters.
        x11::setInputShape(window, wanted.region);
        shape_ = std::move(wanted);
        showChanges();
        x11::flush();
        return;
    }
    // The new shape and the page drawn under it reach the screen together:
    // in between, the window would show the desktop, or parts of the old
    // page, for a moment. Before its first paint there is no old page; and
    // the window manager, taking the new window in meanwhile, is not held up.
    std::optional<x11::ServerHold> hold;
    if (canvasWidget_->painted()) hold.emplace();
    if (blend) {
        x11::resetBoundingShape(window);
        x11::setInputShape(window, wanted.region);
    } else if (shape_.kind == Shape::Nothing || switching) {
        // From nothing (or from the whole rectangle) the window only grows:
        // no repaint of what lies below.
        x11::resetInputShape(window);
        if (wanted.kind == Shape::Letters) {
            x11::setBoundingShape(window, wanted.region);
        } else {
            x11::resetBoundingShape(window);
        }
    } else if (wanted.kind == Shape::Whole) {
        x11::resetBoundingShape(window);
    } else {
        const x11::ShapeChange change = x11::beginShapeChange(window);
        x11::setBoundingShape(window, wanted.region);
        x11::endShapeChange(change);
    }
    shape_ = std::move(wanted);
    // The server keeps nothing of a window's pixels outside its shape: the
    // whole page is painted again under the new one.
    unshown_ = {};
    canvasWidget_->repaint();
}

void MainWidget::showChanges() {
    if (unshown_.isEmpty()) return;
    canvasWidget_->update(unshown_);
    unshown_ = {};
}

void MainWidget::compositorChanged(bool running) {
    compositing_ = running;
    refreshShape();
}

void MainWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    canvasWidget_->setGeometry(rect());
    sizingFrame_->setGeometry(rect());
    canvas_.resize(width(), height());
    // Some window managers (icewm) grant another client's resize below the
    // size limits the window declares: it grows back to them.
    if (size().expandedTo(leastSize_) != size()) {
        QTimer::singleShot(0, this, [this] {
            if (!gone_ && !ended_) resizeOwn(size());
        });
    }
    // Resized from outside (without a window manager, say): the new size is
    // the one held.
    holdSize(size());
    scheduleShapeRefresh();
    // The reader draws the page again once the sizes have settled.
    if (resizeReportPending_) return;
    resizeReportPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { reportResize(); }, Qt::QueuedConnection);
}

void MainWidget::reportResize() {
    resizeReportPending_ = false;
    if (events_ && !ended_) events_->onMainWindowResized();
}

void MainWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    if (events_ && !ended_) events_->onMainWindowWillBeDestroyed();
    endWindow();
}

void MainWidget::endWindow() {
    if (ended_) return;
    ended_ = true;
    if (!gone_) hide();
    if (onClosed) onClosed();
}

void MainWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !events_) return;
    const bool active = isActiveWindow();
    if (active == active_) return;
    active_ = active;
    if (active) {
        events_->onMainWindowActivated();
    } else {
        events_->onMainWindowDeactivated();
    }
}

void MainWidget::onFirstPainted() {
    if (std::exchange(firstPainted_, true)) return;
    if (events_ && !ended_) events_->onMainWindowPainted();
}

void MainWidget::onFirstShown() {
    if (std::exchange(firstShown_, true)) return;
    onFirstPainted();
    if (events_ && !ended_) events_->onMainWindowShown();
    setWindowIcon(readerIcon());
    if (pendingTrayTip_) showTrayIcon(*std::exchange(pendingTrayTip_, std::nullopt));
}

void MainWidget::showTrayIcon(const QString& tip) {
    if (!firstShown_) {
        pendingTrayTip_ = tip;
        return;
    }
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>(readerIcon());
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             const std::optional<TrayClick> click = trayClick(reason);
                             if (!click) return;
                             // Reported from the loop, like the menu's items.
                             QMetaObject::invokeMethod(
                                 this,
                                 [this, click = *click] {
                                     if (events_ && !ended_) events_->onTrayEvent(click);
                                 },
                                 Qt::QueuedConnection);
                         });
    }
    tray_->setToolTip(tip);
    // Without a tray the icon waits unseen for one to appear.
    tray_->show();
}

void MainWidget::removeTrayIcon() {
    pendingTrayTip_.reset();
    tray_.reset();
}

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
    settle(placeWanted_.value_or(pos()), 500);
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
    if (settlingAt_) settle(wanted.value_or(*settlingAt_), 150);
    if (!wanted) return;
    const uint64_t move = moves_;
    for (const int delayMs : {0, 30, 80, 150}) {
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
    if (bypass) x11::waitUntilChildOfRoot(uint32_t(winId()), 500);
    windowHandle()->setFlag(Qt::X11BypassWindowManagerHint, bypass);
    move(at);
    if (!bypass) placeWanted_ = at;
    // Sliding back takes no focus from the window the user works in (a user
    // time of 0 asks the window manager not to activate the window).
    windowHandle()->setProperty("_q_showWithoutActivating", true);
    show();
    windowHandle()->setProperty("_q_showWithoutActivating", QVariant());
}

void MainWidget::resizeInteractively() {
    if (!isVisible() || sizing_ || ended_) return;
    sizing_ = true;
    sizingFrame_->setGeometry(rect());
    sizingFrame_->show();
    sizingFrame_->raise();
    refreshShape();
    resizeFromCorner(*this, [this](const QSize& size) { resizeOwn(size); });
    sizingFrame_->hide();
    sizing_ = false;
    refreshShape();
}

void MainWidget::dragEnterEvent(QDragEnterEvent* event) {
    const auto urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

void MainWidget::dropEvent(QDropEvent* event) {
    std::vector<Text> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(systemPathToText(systemBytesOf(url)));
    }
    event->acceptProposedAction();
    // The drop finishes first (the dragging program waits for our answer);
    // opening a book may take a while.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            for (const Text& path : paths) {
                if (events_) events_->onFileDropped(path);
            }
        },
        Qt::QueuedConnection);
}

void MainWidget::followLeftButton(const std::function<void(Point cursor)>& onMotion) {
    QEventLoop loop;
    canvasWidget_->onPointer = [&](QMouseEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease) {
            if (event->button() == Qt::LeftButton) loop.quit();
        } else if (event->buttons() & Qt::LeftButton) {
            const QPoint p = event->globalPosition().toPoint();
            onMotion({p.x(), p.y()});
        }
    };
    // The release is read from the server as well: once the window manager
    // moves the window it holds the pointer, and the release goes to it.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!x11::leftButtonDown()) loop.quit();
    });
    poll.start();
    loop.exec();
    canvasWidget_->onPointer = nullptr;
}

bool MainWidget::startWindowMove() {
    return windowHandle() && windowHandle()->startSystemMove();
}

void MainWidget::popUpContextMenu() {
    const QAction* chosen = contextMenu_.menu()->exec(QCursor::pos());
    const std::optional<MenuItem> item = ContextMenu::actionItem(chosen);
    if (!item) return;
    // Reported after the menu and the press that opened it are done, like
    // any other queued event.
    QMetaObject::invokeMethod(
        this,
        [this, item] {
            if (events_) events_->onMenuItem(*item);
        },
        Qt::QueuedConnection);
}

}  // namespace pagora::qt
