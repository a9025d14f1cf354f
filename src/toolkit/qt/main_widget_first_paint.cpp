#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>

#include "toolkit/qt/main_widget.h"
#include "toolkit/qt/tray_icon.h"

// First-paint sequencing: the icons, and the reader's work after its start,
// come once the page is on screen.
namespace pagora::qt {
namespace {

// From the first paint to the window counted as shown.
constexpr int kAfterFirstPaintMs = 250;
// A window that is never painted (wholly transparent) counts as shown after
// this long.
constexpr int kUnpaintedShownAfterMs = 1000;

// Reported tray clicks: 1 left click, 2 double click, 3 context request.
std::optional<TrayClick> trayClick(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return TrayClick::Left;
        case QSystemTrayIcon::DoubleClick:
            return TrayClick::Double;
        case QSystemTrayIcon::Context:
            return TrayClick::Context;
        default:
            return std::nullopt;
    }
}

}  // namespace

void MainWidget::waitForFirstPaint() {
    // A moment after the first paint, which may come before the window
    // manager has shown the window (the work would hold up the paint that
    // shows it).
    canvasWidget_->onFirstPainted = [this] {
        onFirstPainted();
        QTimer::singleShot(kAfterFirstPaintMs, this, [this] { onFirstShown(); });
    };
    QTimer::singleShot(kUnpaintedShownAfterMs, this, [this] { onFirstShown(); });
}

void MainWidget::onFirstPainted() {
    if (std::exchange(firstPainted_, true)) return;
    if (events_ && !ended_) events_->onMainWindowPainted();
}

void MainWidget::onFirstShown() {
    if (std::exchange(firstShown_, true)) return;
    onFirstPainted();
    if (events_ && !ended_) events_->onMainWindowShown();
    setWindowIcon(readerIcon());
    if (pendingTrayTip_) showTrayIcon(*std::exchange(pendingTrayTip_, std::nullopt));
}

void MainWidget::showTrayIcon(const QString& tip) {
    if (!firstShown_) {
        pendingTrayTip_ = tip;
        return;
    }
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>(readerIcon());
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             const std::optional<TrayClick> click = trayClick(reason);
                             if (!click) return;
                             // Reported from the loop, like the menu's items.
                             QMetaObject::invokeMethod(
                                 this,
                                 [this, click = *click] {
                                     if (events_ && !ended_) events_->onTrayEvent(click);
                                 },
                                 Qt::QueuedConnection);
                         });
    }
    tray_->setToolTip(tip);
    // Without a tray the icon waits unseen for one to appear.
    tray_->show();
}

void MainWidget::removeTrayIcon() {
    pendingTrayTip_.reset();
    tray_.reset();
}

}  // namespace pagora::qt
