#include "app/reader_app.h"

#include "app/startup.h"

namespace pagora {

void ReaderApp::onMainWindowCreated() {
    pagora::onMainWindowCreated(state_);
}

void ReaderApp::onCanvasLeftPress(int, int) {}

void ReaderApp::onCanvasRightPress() {}

void ReaderApp::onMenuItem(MenuItem) {}

void ReaderApp::onTimerTick(TimerId) {}

void ReaderApp::onFileDropped(const Text&) {}

void ReaderApp::onTrayEvent(int) {}

void ReaderApp::onMainWindowWillBeDestroyed() {}

}  // namespace pagora
