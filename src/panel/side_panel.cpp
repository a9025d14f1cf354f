#include "panel/side_panel.h"

namespace pagora {

void initSidePanel(ReaderState&) {}

void hideSidePanel(ReaderState& state) {
    state.toolkit.window.setControlVisible(Control::PanelBox, false);
    state.toolkit.window.setControlVisible(Control::ScrollBar, false);
}

void showSidePanel(ReaderState&) {}

}  // namespace pagora
