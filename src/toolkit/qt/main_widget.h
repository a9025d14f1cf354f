#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/events.h"
#include "toolkit/qt/context_menu.h"
#include "toolkit/qt/panel_controls.h"
#include "toolkit/qt/qt_canvas.h"

class QScrollBar;

namespace pagora::qt {

// Shows the canvas image and turns presses on it into reader events.
class CanvasWidget : public QWidget {
  public:
    CanvasWidget(QtCanvas& canvas, QWidget* parent);
    void setEvents(ReaderEvents* events) { events_ = events; }
    // While set, receives the canvas's mouse moves (with a button down) and
    // releases instead of the reader.
    std::function<void(QMouseEvent*)> onPointer;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QtCanvas& canvas_;
    ReaderEvents* events_ = nullptr;
};

// The frameless main window "Pagora" with the controls of its form, named as
// the form names them. Its shape follows the canvas: the pixels of the colour
// key are cut out (neither shown nor hit), the visible child controls stay.
// UI thread only.
class MainWidget : public QWidget {
  public:
    explicit MainWidget(QtCanvas& canvas);
    void setEvents(ReaderEvents* events);

    QWidget* control(Control control) const;
    PanelBoxWidget* panelBox() const { return panelBox_; }
    QScrollBar* panelBar() const { return scrollBar_; }
    ContextMenu& contextMenu() { return contextMenu_; }

    // The colour key and opacity; see MainWindow::setLayering.
    void setLayering(Color key, int alpha);
    // While on, the window stays cut out entirely until layering is first
    // set, so an undrawn canvas never flashes on the screen.
    void setHiddenUntilLayered(bool hidden);
    // Recomputes the shape once the pending events have run.
    void scheduleShapeRefresh();

    // See MainWindow::followLeftButton and startWindowMove.
    void followLeftButton(const std::function<void(Point cursor)>& onMotion);
    bool startWindowMove();
    void popUpContextMenu();

    // Runs after a close of the window has been reported to the reader.
    std::function<void()> onClosed;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void refreshShape();
    QRegion visibleChildren() const;

    QtCanvas& canvas_;
    ReaderEvents* events_ = nullptr;
    CanvasWidget* canvasWidget_;
    PanelBoxWidget* panelBox_;
    QWidget* panelObject_;
    QScrollBar* scrollBar_;
    QWidget* hotkeyLabel_;
    QWidget* editCopy_;
    ContextMenu contextMenu_;

    std::optional<Color> key_;  // none until layering is set
    int alpha_ = 255;
    bool hiddenUntilLayered_ = false;
    bool shapeEmptied_ = false;  // the X shapes were emptied behind Qt's back
    bool refreshPending_ = false;
    bool active_ = false;  // the last activation reported
};

}  // namespace pagora::qt
