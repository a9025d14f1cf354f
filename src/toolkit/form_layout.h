#pragma once
// The main window's form: its first place and size and where its controls
// sit, in pixels relative to the window. The platform builds the window from
// it and the reader lays the controls out again when the window is resized.
#include <algorithm>

#include "toolkit/main_window.h"

namespace pagora {

inline constexpr Rect kFormRect{50, 50, 400, 500};

// The side panel's list box and its scroll bar run from y = 20 down to 50
// pixels above the window's bottom edge (at least one pixel high).
inline constexpr int kPanelTop = 20;
inline constexpr int kPanelBottomMargin = 50;

constexpr int panelHeightFor(int windowHeight) {
    return std::max(1, windowHeight - kPanelBottomMargin);
}

// Where `control` sits in a window `windowHeight` pixels high.
constexpr Rect controlRect(Control control, int windowHeight = kFormRect.height) {
    switch (control) {
        case Control::Canvas:
            return {0, 0, kFormRect.width, kFormRect.height};
        case Control::PanelBox:
            return {6, kPanelTop, 200, panelHeightFor(windowHeight)};
        case Control::ScrollBar:
            return {205, kPanelTop, 16, panelHeightFor(windowHeight)};
    }
    return {};
}

}  // namespace pagora
