#pragma once
// The tray icon: the way back to a hidden reader, and the context menu.
#include <functional>

#include "toolkit/events.h"
#include "toolkit/main_window.h"

namespace pagora {

// Puts up the tray icon with the tip "By Kivo". Without a tray the reader
// runs on and says nothing.
void showTrayIcon(MainWindow& window);
void removeTrayIcon(MainWindow& window);

// A click on the tray icon: the left button shows the main window
// (`showWindow`), the context request pops up the context menu at the
// cursor; a double click does nothing.
void onTrayEvent(MainWindow& window, TrayClick click, const std::function<void()>& showWindow);

}  // namespace pagora
