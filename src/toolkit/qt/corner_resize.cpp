/*
 * Runs a modal resize. resizeFromCorner puts the pointer on the window's bottom-right pixel, grabs
 * the pointer and keyboard, and spins a local event loop while a CornerTracker filters the
 * window's events. The tracker turns each move into a size through the callback and quits on a
 * press, Return/Enter or Esc. Afterwards the grabs, mouse tracking and filter are undone.
 */
#include "toolkit/qt/corner_resize.h"

#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace pagora::qt {
namespace {

// Takes the grabbed window's pointer and key events while the resize runs.
class CornerTracker : public QObject {
  public:
    CornerTracker(QWidget& window, QEventLoop& loop,
                  const std::function<void(const QSize&)>& resize)
        : window_(window), loop_(loop), resize_(resize), oldSize_(window.size()) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::MouseMove: {
                const QPoint corner = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                // The pointer marks the last pixel: with the window at x 100 and the pointer at x
                // 499, the width is 400.
                const QSize wanted(corner.x() - window_.x() + 1, corner.y() - window_.y() + 1);
                resize_(wanted);
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                loop_.quit();
                return true;
            case QEvent::MouseButtonRelease:
                return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Esc puts back the size saved when the tracker was made.
                if (key == Qt::Key_Escape) resize_(oldSize_);
                if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                    loop_.quit();
                }
                return true;
            }
            default:
                return false;
        }
    }

  private:
    QWidget& window_;
    QEventLoop& loop_;
    // A reference to the caller's function, valid because the tracker lives only inside
    // resizeFromCorner.
    const std::function<void(const QSize&)>& resize_;
    QSize oldSize_;
};

}  // namespace

void resizeFromCorner(QWidget& window, const std::function<void(const QSize&)>& resize) {
    QEventLoop loop;
    CornerTracker tracker(window, loop, resize);
    QCursor::setPos(window.mapToGlobal(QPoint(window.width() - 1, window.height() - 1)));
    window.installEventFilter(&tracker);
    const bool tracking = window.hasMouseTracking();
    // Tracking makes moves arrive with no button down.
    window.setMouseTracking(true);
    window.grabMouse(Qt::SizeFDiagCursor);
    window.grabKeyboard();
    loop.exec();
    window.releaseKeyboard();
    window.releaseMouse();
    window.setMouseTracking(tracking);
    window.removeEventFilter(&tracker);
}

}  // namespace pagora::qt
