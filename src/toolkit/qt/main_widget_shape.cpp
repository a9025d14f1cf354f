#include <QScrollBar>
#include <QWindow>
#include <algorithm>

#include "toolkit/qt/key_region.h"
#include "toolkit/qt/main_widget.h"
#include "toolkit/x11/x11_compositor.h"
#include "toolkit/x11/x11_desktop.h"
#include "toolkit/x11/x11_shape.h"
#include "toolkit/x11/x11_window.h"

// Shape keying: the pixels of the colour key are neither shown nor hit.
namespace pagora::qt {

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

void MainWidget::setEdgeStrip(const QRect& strip) {
    if (strip == edgeStrip_) return;
    edgeStrip_ = strip;
    if (pointerOnlyOverOwn_) refreshShape();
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
        if (pointerOnlyOverOwn_) wanted.region = (wanted.region + edgeStrip_) & rect();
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

}  // namespace pagora::qt
