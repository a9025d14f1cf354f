#include "lifecycle/tray.h"

namespace pagora {

void showTrayIcon(MainWindow& window) {
    window.showTrayIcon("By Kivo");
}

void removeTrayIcon(MainWindow& window) {
    window.removeTrayIcon();
}

void onTrayEvent(MainWindow& window, TrayClick click) {
    switch (click) {
        case TrayClick::Left:
            window.setVisible(true);
            break;
        case TrayClick::Context:
            window.popUpContextMenu();
            break;
        case TrayClick::Double:
            break;
    }
}

}  // namespace pagora
