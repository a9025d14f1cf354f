#pragma once
#include "toolkit/events.h"
#include "toolkit/toolkit.h"

namespace pagora {

// The platform the program runs on: its toolkit, the main window and the
// event loop. Realised on Qt/X11 by the program.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual Toolkit& toolkit() = 0;
    // Creates the main window from its form (frameless 400x500 at (50, 50),
    // title and class "Pagora", its controls and the context menu) and reports
    // its events to `events`, starting with onMainWindowCreated.
    virtual void createMainWindow(ReaderEvents& events) = 0;
    // Runs until the main window is gone; the exit code.
    virtual int runEventLoop() = 0;
};

}  // namespace pagora
