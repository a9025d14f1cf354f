#include "toolkit/qt/main_widget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "toolkit/form_layout.h"
#include "toolkit/qt/corner_resize.h"
#include "toolkit/x11/x11_compositor.h"
#include "toolkit/x11/x11_window.h"

// The window itself: its controls, its size, closing, activation and the
// pointer. Its shape, its placement by the window manager, the sequence of
// its first paint and drops on it each have a file of their own
// (main_widget_*.cpp).
namespace pagora::qt {
namespace {

// How often the left button is read from the server while it is followed.
constexpr int kButtonPollMs = 20;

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

}  // namespace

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
    waitForFirstPaint();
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
    poll.setInterval(kButtonPollMs);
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
