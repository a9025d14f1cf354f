/*
 * Keeps text drawn on the panel box in an off-screen image sized to the widget, and paints
 * numbered picture objects over that image on each paint; the list surface and scroll bar adapters
 * forward to these widgets and do nothing, or return defaults, until something is attached. Text
 * drawn while the box is hidden is queued and drawn later, by a paint, by drawing(), or once the
 * queue passes its limit. A clear empties the queue and marks the image to be refilled with the
 * background before the next drawing. Right presses and double clicks on objects, and scroll bar
 * moves, are reported through queued calls, after Qt's handling of the event has returned.
 */
#include "toolkit/qt/panel_controls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "toolkit/qt/fonts.h"
#include "toolkit/qt/qt_canvas.h"
#include "toolkit/qt/qt_text.h"

namespace pagora::qt {
namespace {

constexpr Color kBoxBackground = 0x00333333;
constexpr qsizetype kMostCharactersShown = 1024;
// A hidden box redrawn over and over without a clear draws what waits.
constexpr size_t kMostWaitingTexts = 4096;

// Pixels are read row by row, picture.width per row; any pixel the vector lacks stays white. For
// example, a 3x2 picture with 4 pixels leaves (1,1) and (2,1) white. A zero or negative size still
// gives a 1x1 white image.
QImage pictureImage(const Picture& picture) {
    QImage image(std::max(picture.width, 1), std::max(picture.height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const size_t at = size_t(y) * size_t(picture.width) + size_t(x);
            if (at < picture.pixels.size()) image.setPixelColor(x, y, toQColor(picture.pixels[at]));
        }
    }
    return image;
}

}  // namespace

PanelBoxWidget::PanelBoxWidget(QWidget* parent)
    : QWidget(parent),
      drawing_(1, 1, QImage::Format_RGB32),
      // The box's own font: the form's 宋体 at 9 points.
      font_(toQFont({utf8ToCp936("宋体"), 9, false})) {
    // paintEvent covers the whole exposed rectangle from drawing_, so Qt need not clear it first;
    // mouse tracking lets moves with no button held reach mouseMoveEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    drawing_.fill(toQColor(kBoxBackground));
}

// The old image is copied to the top left of the new one, so shrinking crops it and growing pads
// it with the background.
void PanelBoxWidget::fitDrawing() {
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (drawing_.size() == size) return;
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(toQColor(kBoxBackground));
    QPainter(&resized).drawImage(0, 0, drawing_);
    drawing_ = std::move(resized);
}

// Queued texts are dropped because the coming fill would wipe them anyway; while the box is hidden
// the fill itself waits for drawWaiting.
void PanelBoxWidget::clearDrawing() {
    waiting_.clear();
    clearWaiting_ = true;
    if (isVisible()) drawWaiting();
}

void PanelBoxWidget::drawText(int x, int y, const QString& text, QColor color, int angleTenths) {
    waiting_.push_back({QPoint(x, y), text, color, angleTenths});
    // A visible box draws at once; a hidden one queues, bounded by kMostWaitingTexts.
    if (isVisible() || waiting_.size() > kMostWaitingTexts) drawWaiting();
}

void PanelBoxWidget::drawWaiting() {
    // The pending clear runs before the queued texts, so text drawn after a clear survives it.
    if (std::exchange(clearWaiting_, false)) {
        fitDrawing();
        drawing_.fill(toQColor(kBoxBackground));
        update();
    }
    for (const WaitingText& w : std::exchange(waiting_, {}))
        paintText(w.text, w.color, w.angleTenths, w.at);
}

// The rotation turns the whole block of lines about `at`.
void PanelBoxWidget::paintText(const QString& text, QColor color, int angleTenths, QPoint at) {
    fitDrawing();
    QPainter painter(&drawing_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font_);
    painter.setPen(color);
    painter.translate(at);
    // Angles turn counter-clockwise on the screen, where y grows downwards.
    if (angleTenths != 0) painter.rotate(-angleTenths / 10.0);
    const QFontMetrics metrics(font_);
    int top = 0;
    // Lines break only at CRLF; a lone CR or LF is removed rather than starting a line, and an
    // empty line still moves the next one down by the font height.
    for (QString line : text.split(QStringLiteral("\r\n"))) {
        line.remove(QChar('\r')).remove(QChar('\n'));
        // No more of a line can show in a box of this width (a hand-edited
        // or broken bookmark file may hold lines of megabytes).
        if (line.size() > kMostCharactersShown) line.truncate(kMostCharactersShown);
        if (!line.isEmpty()) painter.drawText(QPoint(0, top + metrics.ascent()), line);
        top += metrics.height();
    }
    painter.end();
    update();
}

int PanelBoxWidget::textWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

// Ids are 1-based positions in objects_; nothing here removes an object, so an id stays valid once
// returned.
int PanelBoxWidget::createObject(const QImage& picture, double opacity, QPoint at, bool visible) {
    objects_.push_back({picture, opacity, at, visible});
    update();
    return int(objects_.size());
}

PanelBoxWidget::Object* PanelBoxWidget::object(int id) {
    return id >= 1 && id <= int(objects_.size()) ? &objects_[size_t(id - 1)] : nullptr;
}

void PanelBoxWidget::moveObject(int id, QPoint at) {
    if (Object* o = object(id); o && o->at != at) {
        o->at = at;
        update();
    }
}

void PanelBoxWidget::setObjectVisible(int id, bool visible) {
    if (Object* o = object(id); o && o->visible != visible) {
        o->visible = visible;
        update();
    }
}

// Searching from the last object created matches the paint order, in which later objects lie on
// top.
int PanelBoxWidget::objectAt(QPoint at) const {
    for (int id = int(objects_.size()); id >= 1; --id) {
        const Object& o = objects_[size_t(id - 1)];
        if (o.visible && QRect(o.at, o.picture.size()).contains(at)) return id;
    }
    return 0;
}

void PanelBoxWidget::paintEvent(QPaintEvent* event) {
    drawWaiting();
    fitDrawing();
    QPainter painter(this);
    // Only the exposed part of drawing_ is copied; objects then follow in creation order, each
    // with its own opacity.
    painter.drawImage(event->rect(), drawing_, event->rect());
    for (const Object& o : objects_) {
        if (!o.visible) continue;
        painter.setOpacity(o.opacity);
        painter.drawImage(o.at, o.picture);
    }
}

void PanelBoxWidget::later(std::function<void(ReaderEvents&)> report) {
    QMetaObject::invokeMethod(
        this,
        [this, report = std::move(report)] {
            if (events_) report(*events_);
        },
        Qt::QueuedConnection);
}

void PanelBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // An object id is passed only while a button is held; plain moves report 0.
    const int pressed = event->buttons() != Qt::NoButton ? objectAt(p) : 0;
    if (events_) events_->onPanelMouseMove(p.x(), p.y(), pressed);
}

void PanelBoxWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();  // a press on the panel is not a press on the page
    // Only a right press on an object is reported; other presses are still accepted above.
    if (event->button() != Qt::RightButton) return;
    if (const int id = objectAt(event->position().toPoint()))
        later([id](ReaderEvents& e) { e.onPanelRightPress(id); });
}

void PanelBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void PanelBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    if (const int id = objectAt(event->position().toPoint()))
        later([id](ReaderEvents& e) { e.onPanelDoubleClick(id); });
}

int QtPanelBox::width() const {
    return box_ ? box_->width() : 0;
}

int QtPanelBox::height() const {
    return box_ ? box_->height() : 0;
}

void QtPanelBox::clear() {
    if (box_) box_->clearDrawing();
}

void QtPanelBox::drawText(int x, int y, const Text& text) {
    if (box_) box_->drawText(x, y, toQString(text), toQColor(color_), angle_);
}

int QtPanelBox::textWidth(const Text& text) const {
    // Empty text measures 0 without using the font.
    return box_ && !text.empty() ? box_->textWidth(toQString(text)) : 0;
}

int QtPanelBox::createObject(const Picture& picture, int transparencyPercent, int x, int y,
                             bool visible) {
    if (!box_) return 0;
    // The percentage is clamped to 0..100 and inverted: 25 gives opacity 0.75, 150 gives 0.
    const double opacity = 1.0 - std::clamp(transparencyPercent, 0, 100) / 100.0;
    return box_->createObject(pictureImage(picture), opacity, {x, y}, visible);
}

void QtPanelBox::moveObject(int id, int x, int y) {
    if (box_) box_->moveObject(id, {x, y});
}

void QtPanelBox::setObjectVisible(int id, bool visible) {
    if (box_) box_->setObjectVisible(id, visible);
}

int QtPanelBar::minimum() const {
    return bar_ ? bar_->minimum() : 0;
}

int QtPanelBar::maximum() const {
    return bar_ ? bar_->maximum() : 100;
}

bool QtPanelBar::setMaximum(int maximum) {
    // A maximum not above the minimum is refused and the bar is left unchanged.
    if (!bar_ || maximum <= bar_->minimum()) return false;
    bar_->setMaximum(maximum);  // moves the position into the range, with its event
    return true;
}

int QtPanelBar::position() const {
    return bar_ ? bar_->value() : 0;
}

void QtPanelBar::setPosition(int position) {
    if (bar_) bar_->setValue(position);
}

void QtPanelBar::redraw() {
    if (bar_) bar_->repaint();
}

void setUpPanelBar(QScrollBar* bar, std::function<ReaderEvents*()> events) {
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(0);
    // Each value change queues its own onPanelScroll; events() is called when the queued call
    // runs, so it sees whatever reader is set by then.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar, events = std::move(events)] {
        QMetaObject::invokeMethod(
            bar,
            [events] {
                if (ReaderEvents* e = events()) e->onPanelScroll();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace pagora::qt
