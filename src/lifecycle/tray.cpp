/*
 * Hands the tray icon's setup, removal and clicks to the main window; a left click brings the
 * reader back through the caller's showWindow callback.
 */
#include "lifecycle/tray.h"

namespace pagora {

void showTrayIcon(MainWindow& window) {
    window.showTrayIcon("By Kivo");
}

void removeTrayIcon(MainWindow& window) {
    window.removeTrayIcon();
}

void onTrayEvent(MainWindow& window, TrayClick click, const std::function<void()>& showWindow) {
    switch (click) {
        case TrayClick::Left:
            showWindow();
            break;
        case TrayClick::Context:
            window.popUpContextMenu();
            break;
        case TrayClick::Double:
            break;
    }
}

}  // namespace pagora
