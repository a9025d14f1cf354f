/*
 * Paints the shared canvas image, only the rectangle Qt asks for, and hands presses to the reader
 * events, while moves and releases reach onPointer alone. The first paint is latched and reported
 * once through onFirstPainted.
 */
#include "toolkit/qt/canvas_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "toolkit/form_layout.h"
#include "toolkit/qt/key_region.h"

namespace pagora::qt {

CanvasWidget::CanvasWidget(QtCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    setObjectName(QString::fromUtf8(controlName(Control::Canvas)));
    // Every paint covers its whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    if (!painted_) {
        painted_ = true;
        // Queued, so the callback runs after this paint has finished.
        if (onFirstPainted) QTimer::singleShot(0, this, onFirstPainted);
    }
    QPainter painter(this);
    if (transparentKey_) {
        // Source replaces the pixels below, so keyed pixels end up transparent rather than
        // blended.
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
        // Widget-local coordinates; a right press carries none.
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

}  // namespace pagora::qt
