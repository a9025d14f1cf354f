#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/events.h"
#include "toolkit/qt/canvas_widget.h"
#include "toolkit/qt/context_menu.h"
#include "toolkit/qt/panel_controls.h"
#include "toolkit/qt/qt_canvas.h"
#include "toolkit/qt/wayland_session.h"

class QScrollBar;
class QSystemTrayIcon;

namespace pagora::qt {

// The frameless main window "Pagora" with the controls of its form, named as
// the form names them. The pixels of the colour key are neither shown nor
// hit; the visible child controls stay. Without a compositor the window's
// shape is cut to the rest. While a compositor runs (and the window has an
// alpha channel: one ran at the start), the key's pixels are transparent
// instead and only the input shape follows the page: a new
// bounding shape makes a compositor fetch it and redraw the region it
// uncovers, which takes longer than drawing the page. UI thread only.
class MainWidget : public QWidget {
  public:
    explicit MainWidget(QtCanvas& canvas);
    ~MainWidget() override;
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
    // See MainWindow::setEdgeStrip.
    void setEdgeStrip(const QRect& strip);
    // Recomputes the shape once the pending events have run.
    void scheduleShapeRefresh();

    // See MainWindow::followLeftButton and startWindowMove.
    void followLeftButton(const std::function<void(Point cursor)>& onMotion);
    bool startWindowMove();
    void popUpContextMenu();

    // Always-on-top, switched in place through the window manager's state.
    // (Changing Qt's flag instead would make Qt create a new X window at the
    // next show: a new id, and every X setting of the old one lost.)
    void setKeptAbove(bool above);
    bool keptAbove() const { return keptAbove_; }

    // Moves the window to exactly (x, y). A window manager keeps part of a
    // managed window on the screen, so a place partly off the screen is
    // reached with the window manager bypassed (override-redirect) until the
    // window is wholly on the screen again, where it is managed (and can be
    // activated) as before.
    void moveExactly(int x, int y);
    // Shows the window without taking the focus from the window the user
    // works in; a click on it activates it as usual.
    void showWithoutActivating();
    // Set while a window manager is still taking the window in (after a show,
    // or a slide back from the edge): where the window counts as being, the
    // place it was shown at or asked to be.
    std::optional<QPoint> settlingAt() const { return settlingAt_; }
    // The smallest size the window is given, however it is resized. Under a
    // tiling window manager the window's limits stay its own size (holdSize):
    // a window that is not of a fixed size for a moment gets tiled.
    void setLeastSize(const QSize& least);
    // Resizes the window to `size`, never below its least size.
    void resizeOwn(const QSize& size);
    // Under a tiling window manager, tells it that the window has the fixed
    // size `size` (minimum = maximum): it then floats the window at its own
    // size instead of tiling it; the program alone resizes it, through
    // resizeOwn. Elsewhere nothing changes.
    void holdSize(const QSize& size);
    // One resize from the bottom-right corner (resizeFromCorner), with a
    // frame that shows the window's extent meanwhile.
    void resizeInteractively();

    // The tray icon with its tip; its clicks are reported as tray events.
    // Asked for before the page is first on screen, it is made afterwards.
    void showTrayIcon(const QString& tip);
    void removeTrayIcon();
    bool hasTrayIcon() const { return tray_ != nullptr || pendingTrayTip_.has_value(); }

    // Hides the window and ends the program's loop (onClosed), without
    // reporting to the reader.
    void endWindow();
    // The X window was destroyed by another client: nothing more is asked of
    // the server for it.
    void markGone() { gone_ = true; }

    // Runs after a close of the window has been reported to the reader, and
    // when the window is ended.
    std::function<void()> onClosed;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Drag and drop (main_widget_drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The window itself (main_widget.cpp).
    void reportResize();
    QtCanvas& canvas_;
    ReaderEvents* events_ = nullptr;
    CanvasWidget* canvasWidget_;
    PanelBoxWidget* panelBox_;
    QScrollBar* scrollBar_;
    QWidget* sizingFrame_;  // shown during an interactive resize only
    ContextMenu contextMenu_;
    bool active_ = false;  // the last activation reported
    bool resizeReportPending_ = false;
    bool gone_ = false;
    bool ended_ = false;
    bool sizing_ = false;  // an interactive resize runs

    // Shape keying (main_widget_shape.cpp).
    void refreshShape();
    // Hands the canvas's changes to Qt to paint.
    void showChanges();
    void compositorChanged(bool running);
    QRegion visibleChildren() const;
    std::optional<Color> key_;  // none until layering is set
    int alpha_ = 255;
    bool hiddenUntilLayered_ = false;
    QRect edgeStrip_;  // while hidden at an edge
    // X sees the pointer only over X windows.
    const bool pointerOnlyOverOwn_ = inWaylandSession();
    // The window's shape as last set on the X server (Qt's own mask is not
    // used: it sends its rectangles unsorted, and clips every flush to them).
    struct Shape {
        enum Kind { Whole, Nothing, Letters } kind;
        QRegion region;  // Letters only
    };
    Shape shape_{Shape::Whole, {}};
    uint32_t shapeWindow_ = 0;
    // The page's look comes from its pixels' alpha (a compositor blends the
    // window): the bounding shape is the whole window, shape_ is the input
    // shape.
    bool blended_ = false;
    bool alphaVisual_ = false;  // shapeWindow_ has an alpha channel
    bool compositing_ = false;  // a compositing manager runs (asked at the start, then watched)
    QRegion unshown_;           // canvas changes not yet handed to Qt to paint
    // The canvas's pixels not of the key, as last read (see lettersOf).
    struct Letters {
        uint64_t changes = 0;
        Color key = 0;
        QRegion region;
    };
    std::optional<Letters> letters_;
    const QRegion& lettersOf(Color key);
    bool refreshPending_ = false;

    // Window-manager placement (main_widget_placement.cpp).
    void setBypassingWindowManager(bool bypass, QPoint at);
    // The window manager has taken the window in anew (or rewritten its
    // state): what it may have dropped is asked for again.
    void managedAnew();
    // The window counts as being at `at` for `forMs` (see settlingAt()).
    void settle(QPoint at, int forMs);
    bool bypassingWindowManager_ = false;
    bool keptAbove_ = true;       // the form's always-on-top
    uint32_t watchedWindow_ = 0;  // the X window watched for being managed
    // Where the window was asked to be when it was last handed back to the
    // window manager, until the window manager has taken it in.
    std::optional<QPoint> placeWanted_;
    QSize leastSize_{1, 1};
    // Counts the reader's own moves: a re-request of placeWanted_ made for an
    // earlier move is dropped.
    uint64_t moves_ = 0;
    // Where the window counts as being while a window manager that has just
    // taken it in may still move it elsewhere.
    std::optional<QPoint> settlingAt_;
    uint64_t settlings_ = 0;  // the newest settle() is the one that ends it

    // First-paint sequencing (main_widget_first_paint.cpp): what waits for
    // the first page on screen, the icons (drawn, and handed to the tray,
    // only then) and the reader's work after its start.
    void waitForFirstPaint();
    void onFirstPainted();
    void onFirstShown();
    bool firstShown_ = false;
    bool firstPainted_ = false;
    std::optional<QString> pendingTrayTip_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace pagora::qt
