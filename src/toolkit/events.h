#pragma once
#include "toolkit/main_window.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// What the platform reports to the reader. Implemented by the application;
// the realisation calls it on the UI thread.
class ReaderEvents {
  public:
    virtual ~ReaderEvents() = default;
    virtual void onMainWindowCreated() = 0;
    // A left press on the canvas, at canvas pixels; the window drag it starts
    // is part of the handler.
    virtual void onCanvasLeftPress(int x, int y) = 0;
    virtual void onCanvasRightPress() = 0;
    virtual void onMenuItem(MenuItem item) = 0;
    virtual void onTimerTick(TimerId timer) = 0;
    // One dropped file, by its full path.
    virtual void onFileDropped(const Text& path) = 0;
    // The tray icon: 1 left click, 2 double click, 3 context request.
    virtual void onTrayEvent(int kind) = 0;
    virtual void onMainWindowWillBeDestroyed() = 0;
};

}  // namespace pagora
