#include "lifecycle/tray.h"

namespace pagora {

void showTrayIcon(ReaderState& state) {
    state.toolkit.window.showTrayIcon("By Kivo");
}

void removeTrayIcon(ReaderState& state) {
    state.toolkit.window.removeTrayIcon();
}

void onTrayEvent(ReaderState& state, int32_t kind) {
    if (kind == 1) {
        state.toolkit.window.setVisible(true);
    } else if (kind == 3) {
        state.toolkit.window.popUpContextMenu();
    }
}

}  // namespace pagora
