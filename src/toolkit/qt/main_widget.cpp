#include "toolkit/qt/main_widget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "toolkit/file_names.h"
#include "toolkit/form_layout.h"
#include "toolkit/qt/key_region.h"
#include "toolkit/qt/qt_paths.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/x11/x11_window.h"

namespace pagora::qt {
namespace {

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

}  // namespace

CanvasWidget::CanvasWidget(QtCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setObjectName(QString::fromUtf8(controlName(Control::Canvas)));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_.image(), event->rect());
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
    setAcceptDrops(true);
    setGeometry(toQRect(kFormRect));
    canvas_.resize(kFormRect.width, kFormRect.height);
    canvasWidget_->setGeometry(toQRect(controlRect(Control::Canvas)));
    QWidget* page = canvasWidget_;
    panelBox_ = makeControl<PanelBoxWidget>(page, Control::PanelBox, false);
    panelObject_ = makeControl<QLabel>(page, Control::PanelObject, false);
    scrollBar_ = makeControl<QScrollBar>(page, Control::ScrollBar, false, Qt::Vertical);
    setUpPanelBar(scrollBar_, [this] { return events_; });
    hotkeyLabel_ = makeControl<QLabel>(page, Control::HotkeyLabel, true);
    editCopy_ = makeControl<QTextEdit>(page, Control::EditCopy, false);
    canvas_.setOnChanged([this](const QRect& rect) {
        canvasWidget_->update(rect);
        scheduleShapeRefresh();
    });
}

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
        case Control::PanelObject:
            return panelObject_;
        case Control::ScrollBar:
            return scrollBar_;
        case Control::HotkeyLabel:
            return hotkeyLabel_;
        case Control::EditCopy:
            return editCopy_;
    }
    return nullptr;
}

void MainWidget::setLayering(Color key, int alpha) {
    key_ = key;
    alpha_ = std::clamp(alpha, 0, 255);
    // Partial opacity needs a compositor; without one only 0 (an empty shape)
    // and 255 make a difference.
    if (windowHandle() && alpha_ > 0) windowHandle()->setOpacity(alpha_ / 255.0);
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
    for (QWidget* child : {static_cast<QWidget*>(panelBox_), panelObject_,
                           static_cast<QWidget*>(scrollBar_), hotkeyLabel_, editCopy_}) {
        if (child->isVisibleTo(this)) {
            region += child->geometry().translated(canvasWidget_->pos());
        }
    }
    return region;
}

void MainWidget::refreshShape() {
    refreshPending_ = false;
    if (!testAttribute(Qt::WA_WState_Created)) return;
    const auto window = uint32_t(winId());
    QRegion shape;
    bool cutOut = false;
    if (!key_) {
        cutOut = hiddenUntilLayered_;
    } else if (alpha_ == 0) {
        cutOut = true;
    } else {
        shape = (regionNotKeyed(canvas_.image(), *key_).translated(canvasWidget_->pos()) +
                 visibleChildren()) &
                rect();
        // An empty mask would mean "no mask": the whole window.
        cutOut = shape.isEmpty();
    }
    if (cutOut) {
        x11::setEmptyShape(window);
        shapeEmptied_ = true;
        return;
    }
    if (shapeEmptied_) {
        // Qt does not know about the empty shapes: start again from none.
        x11::resetShape(window);
        clearMask();
        shapeEmptied_ = false;
    }
    if (shape.isEmpty()) {
        clearMask();
    } else {
        setMask(shape);
    }
}

void MainWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    canvasWidget_->setGeometry(rect());
    canvas_.resize(width(), height());
}

void MainWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    if (events_) events_->onMainWindowWillBeDestroyed();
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
