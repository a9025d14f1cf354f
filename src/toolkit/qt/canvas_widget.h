#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/events.h"
#include "toolkit/qt/qt_canvas.h"

namespace pagora::qt {

// Shows the canvas image and turns presses on it into reader events.
class CanvasWidget : public QWidget {
  public:
    CanvasWidget(QtCanvas& canvas, QWidget* parent);
    void setEvents(ReaderEvents* events) { events_ = events; }
    // While set, the pixels of the key colour are painted fully transparent
    // (for a compositor to blend), the others opaque; otherwise the page is
    // painted as it is.
    void setTransparentKey(std::optional<Color> key) { transparentKey_ = key; }
    // While set, receives the canvas's mouse moves (with a button down) and
    // releases instead of the reader.
    std::function<void(QMouseEvent*)> onPointer;
    // Called from the event loop once after the first paint.
    std::function<void()> onFirstPainted;
    // The canvas has been on screen: its first paint has happened.
    bool painted() const { return painted_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QtCanvas& canvas_;
    ReaderEvents* events_ = nullptr;
    std::optional<Color> transparentKey_;
    bool painted_ = false;
};

}  // namespace pagora::qt
