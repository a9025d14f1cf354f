/*
 * Implements MainWindow by forwarding each call to the attached MainWidget. Every method checks
 * widget_ first, so while nothing is attached, setters do nothing and reads give 0, false or an
 * empty value. Menu calls act on the QAction of the item in the widget's context menu, and control
 * calls act on the widget's child for that control. attach rebinds the panel box and panel bar to
 * the new widget's, or to none.
 */
#include "toolkit/qt/qt_main_window.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include "toolkit/qt/main_widget.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/x11/x11_window.h"

namespace pagora::qt {

void QtMainWindow::attach(MainWidget* widget) {
    widget_ = widget;
    // The saved title belongs to the previous widget; after this, title() reads the new widget's
    // own title until setTitle is called.
    title_.reset();
    panelBox_.attach(widget ? widget->panelBox() : nullptr);
    panelBar_.attach(widget ? widget->panelBar() : nullptr);
}

int QtMainWindow::width() const {
    return widget_ ? widget_->width() : 0;
}
int QtMainWindow::height() const {
    return widget_ ? widget_->height() : 0;
}

void QtMainWindow::setSize(int width, int height) {
    if (!widget_) return;
    // Sizes are clamped to at least 1, so setSize(0, -5) asks for 1x1.
    widget_->resizeOwn(QSize(std::max(width, 1), std::max(height, 1)));
}

void QtMainWindow::setMinimumSize(int width, int height) {
    if (!widget_) return;
    widget_->setLeastSize(QSize(std::max(width, 1), std::max(height, 1)));
}

void QtMainWindow::resizeInteractively() {
    if (widget_) widget_->resizeInteractively();
}

Point QtMainWindow::position() const {
    if (!widget_) return {};
    // A position returned by settlingAt takes precedence over both the X position and Qt's.
    if (const std::optional<QPoint> settling = widget_->settlingAt()) {
        return {settling->x(), settling->y()};
    }
    Point at;
    // Checking WA_WState_Created first avoids winId(), which would create a native window if none
    // exists yet.
    if (widget_->testAttribute(Qt::WA_WState_Created) &&
        x11::positionOnRoot(uint32_t(widget_->winId()), at.x, at.y)) {
        return at;
    }
    // Qt's own pos() is used when the native window is missing or the X query fails.
    const QPoint p = widget_->pos();
    return {p.x(), p.y()};
}

Point QtMainWindow::screenSize() const {
    const QScreen* screen = widget_ ? widget_->screen() : nullptr;
    if (!screen) return {};
    // The size comes back as a Point, with the width in x and the height in y.
    return {screen->geometry().width(), screen->geometry().height()};
}

std::vector<Rect> QtMainWindow::screenRects() const {
    std::vector<Rect> rects;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Each rect is in virtual-desktop coordinates, listed in the order
        // QGuiApplication::screens() gives.
        const QRect r = screen->geometry();
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return rects;
}

void QtMainWindow::move(int x, int y) {
    if (widget_) widget_->moveExactly(x, y);
}

void QtMainWindow::setTitle(const Text& title) {
    if (!widget_) return;
    widget_->setWindowTitle(toQString(title));
    title_ = title;
}

Text QtMainWindow::title() const {
    if (!widget_) return Text();
    // The saved Text is preferred because it keeps the exact bytes passed to setTitle.
    return title_ ? *title_ : toText(widget_->windowTitle());
}

void QtMainWindow::setVisible(bool visible) {
    if (!widget_) return;
    if (visible) {
        widget_->showWithoutActivating();
    } else {
        widget_->hide();
    }
}

bool QtMainWindow::isVisible() const {
    return widget_ && widget_->isVisible();
}

void QtMainWindow::destroy() {
    if (widget_) widget_->endWindow();
}

void QtMainWindow::setAlwaysOnTop(bool onTop) {
    if (widget_) widget_->setKeptAbove(onTop);
}

bool QtMainWindow::alwaysOnTop() const {
    return widget_ && widget_->keptAbove();
}

void QtMainWindow::setBackgroundColor(Color color) {
    if (!widget_) return;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    widget_->setPalette(palette);
}

void QtMainWindow::setLayering(Color key, int alpha) {
    if (widget_) widget_->setLayering(key, alpha);
}

void QtMainWindow::setEdgeStrip(int x, int y, int width, int height) {
    if (widget_) widget_->setEdgeStrip(QRect(x, y, width, height));
}

void QtMainWindow::setControlVisible(Control control, bool visible) {
    if (!widget_) return;
    // After any visibility or geometry change of a control, a shape refresh is scheduled on the
    // widget.
    widget_->control(control)->setVisible(visible);
    widget_->scheduleShapeRefresh();
}

bool QtMainWindow::isControlVisible(Control control) const {
    // isVisibleTo answers relative to the main widget, so a shown control reads visible even while
    // the window itself is hidden.
    return widget_ && widget_->control(control)->isVisibleTo(widget_);
}

void QtMainWindow::setControlGeometry(Control control, int x, int y, int width, int height) {
    if (!widget_) return;
    widget_->control(control)->setGeometry(x, y, width, height);
    widget_->scheduleShapeRefresh();
}

void QtMainWindow::setMenuCaption(MenuItem item, const Text& caption) {
    if (widget_) widget_->contextMenu().action(item)->setText(toQString(caption));
}

Text QtMainWindow::menuCaption(MenuItem item) const {
    return widget_ ? toText(widget_->contextMenu().action(item)->text()) : Text();
}

void QtMainWindow::setMenuChecked(MenuItem item, bool checked) {
    if (!widget_) return;
    QAction* action = widget_->contextMenu().action(item);
    // Qt ignores setChecked on an action that is not checkable; once set here, the item stays
    // checkable.
    action->setCheckable(true);
    action->setChecked(checked);
}

bool QtMainWindow::isMenuChecked(MenuItem item) const {
    return widget_ && widget_->contextMenu().action(item)->isChecked();
}

void QtMainWindow::setMenuVisible(MenuItem item, bool visible) {
    if (widget_) widget_->contextMenu().action(item)->setVisible(visible);
}

bool QtMainWindow::isMenuVisible(MenuItem item) const {
    return widget_ && widget_->contextMenu().action(item)->isVisible();
}

Point QtMainWindow::cursorPosition() const {
    // The cursor position is global and needs no attached widget, so it is read even before
    // attach.
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

int QtMainWindow::dragDistance() const {
    // The drag threshold comes from the platform's style hints, so it is available with no window.
    return QGuiApplication::styleHints()->startDragDistance();
}

void QtMainWindow::followLeftButton(const std::function<void(Point cursor)>& onMotion) {
    if (widget_) widget_->followLeftButton(onMotion);
}

bool QtMainWindow::startWindowMove() {
    return widget_ && widget_->startWindowMove();
}

void QtMainWindow::popUpContextMenu() {
    if (widget_) widget_->popUpContextMenu();
}

void QtMainWindow::showTrayIcon(const Text& tip) {
    if (widget_) widget_->showTrayIcon(toQString(tip));
}

void QtMainWindow::removeTrayIcon() {
    if (widget_) widget_->removeTrayIcon();
}

bool QtMainWindow::hasTrayIcon() const {
    return widget_ && widget_->hasTrayIcon();
}

}  // namespace pagora::qt
