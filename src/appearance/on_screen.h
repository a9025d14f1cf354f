#pragma once
// Keeping the main window whole on the screens there are now.
#include <vector>

#include "toolkit/main_window.h"

namespace pagora {

// Where a window at `window` is wholly on one of `screens`: unchanged when it
// is already, otherwise moved the least way into the screen it covers most
// (or, off every screen, the nearest one). A window larger than that screen
// keeps its top-left corner on it. No screens: unchanged. Pure.
Point wholeOnScreens(const Rect& window, const std::vector<Rect>& screens);

// The same for the main window as it stands now.
Point wholeOnScreens(const MainWindow& window);

}  // namespace pagora
