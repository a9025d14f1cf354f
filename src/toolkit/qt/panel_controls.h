#pragma once
// The side panel's controls on Qt: the panel's box (an image the list writes
// on, with objects painted above it) and its scroll bar, each behind its
// toolkit interface. UI thread only.
#include <QFont>
#include <QImage>
#include <QWidget>
#include <vector>

#include "toolkit/events.h"
#include "toolkit/list_surface.h"

class QScrollBar;

namespace pagora::qt {

// The box: keeps its drawing in an image of its size (0x00333333 where
// nothing is written) and paints its objects over it. Mouse moves, double
// clicks and right presses on an object become reader events; presses never
// reach the page below.
class PanelBoxWidget : public QWidget {
  public:
    explicit PanelBoxWidget(QWidget* parent);
    void setEvents(ReaderEvents* events) { events_ = events; }

    void clearDrawing();
    void drawText(int x, int y, const QString& text, QColor color, int angleTenths);
    int textWidth(const QString& text) const;
    int createObject(const QImage& picture, double opacity, QPoint at, bool visible);
    void moveObject(int id, QPoint at);
    void setObjectVisible(int id, bool visible);
    // The visible object under `at` (box pixels), topmost first; 0 for none.
    int objectAt(QPoint at) const;
    const QImage& drawing() {
        drawWaiting();
        fitDrawing();
        return drawing_;
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    struct Object {
        QImage picture;
        double opacity = 1;
        QPoint at;
        bool visible = false;
    };
    Object* object(int id);
    // Gives the drawing the box's size (a hidden box gets no resize events):
    // what is drawn stays, new parts are the background.
    void fitDrawing();
    void paintText(const QString& text, QColor color, int angleTenths, QPoint at);
    // What was drawn while the box was hidden, drawn now.
    void drawWaiting();
    // Reports an event once the mouse event that caused it is done.
    void later(std::function<void(ReaderEvents&)> report);

    QImage drawing_;
    // Drawing waits while the box is hidden, until it is painted or its
    // drawing is looked at: a start with a bookmark history loads no font
    // for a box nobody sees yet.
    struct WaitingText {
        QPoint at;
        QString text;
        QColor color;
        int angleTenths = 0;
    };
    std::vector<WaitingText> waiting_;
    bool clearWaiting_ = false;
    QFont font_;
    std::vector<Object> objects_;  // id k is objects_[k - 1]
    ReaderEvents* events_ = nullptr;
};

// ListSurface on the box; does nothing before a box is attached.
class QtPanelBox : public ListSurface {
  public:
    void attach(PanelBoxWidget* box) { box_ = box; }
    int width() const override;
    int height() const override;
    void clear() override;
    void drawText(int x, int y, const Text& text) override;
    int textWidth(const Text& text) const override;
    void setTextColor(Color color) override { color_ = color; }
    Color textColor() const override { return color_; }
    void setFontAngle(int tenths) override { angle_ = tenths; }
    int fontAngle() const override { return angle_; }
    int createObject(const Picture& picture, int transparencyPercent, int x, int y,
                     bool visible) override;
    void moveObject(int id, int x, int y) override;
    void setObjectVisible(int id, bool visible) override;

  private:
    PanelBoxWidget* box_ = nullptr;
    Color color_ = 0;
    int angle_ = 0;
};

// ScrollBar on the bar; before a bar is attached it reads 0 .. 100 at 0.
class QtPanelBar : public ScrollBar {
  public:
    void attach(QScrollBar* bar) { bar_ = bar; }
    int minimum() const override;
    int maximum() const override;
    bool setMaximum(int maximum) override;
    int position() const override;
    void setPosition(int position) override;
    void redraw() override;

  private:
    QScrollBar* bar_ = nullptr;
};

// Gives a new bar the form's range (0 .. 100, arrows 1, paging 10) and has
// its position changes reported as onPanelScroll once they are done.
void setUpPanelBar(QScrollBar* bar, std::function<ReaderEvents*()> events);

}  // namespace pagora::qt
