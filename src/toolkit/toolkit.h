#pragma once
// Everything the reader may ask of the platform. The program realises it on
// Qt and X11; the tests on an in-memory fake that records what was drawn.
#include "toolkit/canvas.h"
#include "toolkit/desktop_input.h"
#include "toolkit/desktop_shortcuts.h"
#include "toolkit/dialogs.h"
#include "toolkit/main_window.h"
#include "toolkit/services.h"

namespace pagora {

struct Toolkit {
    MainWindow& window;
    Canvas& canvas;
    Dialogs& dialogs;
    Timers& timers;
    EventLoop& events;
    Clock& clock;
    Files& files;
    const TextMeasurer& measurer;
    KeyGrabs& keys;
    MouseWatch& mouse;
    DesktopShortcuts& shortcuts;
};

}  // namespace pagora
