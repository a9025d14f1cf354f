#include "app/reader_app.h"

#include "app/startup.h"
#include "appearance/edge_hide.h"
#include "appearance/transparency.h"
#include "appearance/window_size.h"
#include "hotkeys/dispatch.h"
#include "hotkeys/settings_window.h"
#include "lifecycle/shutdown.h"
#include "lifecycle/tray.h"
#include "panel/bookmark_commands.h"
#include "panel/side_panel.h"
#include "settings/hotkeys.h"
#include "view/auto_turn.h"
#include "view/mouse_navigation.h"
#include "view/open_book.h"
#include "view/page_jumps.h"

namespace pagora {

void ReaderApp::onMainWindowCreated() {
    pagora::onMainWindowCreated(state_);
    // Opened once the window has been shown, as a dropped file would be.
    if (bookPath_)
        state_.toolkit.events.post([this, path = *bookPath_] { openBook(state_, path); });
}

void ReaderApp::onCanvasLeftPress(int x, int y) {
    pagora::onCanvasLeftPress(state_, x, y);
}

void ReaderApp::onCanvasRightPress() {
    pagora::onCanvasRightPress(state_);
}

void ReaderApp::onMenuItem(MenuItem item) {
    switch (item) {
        case MenuItem::OpenBook:
            openBookFromDialog(state_);
            break;
        case MenuItem::JumpToPage:
            jumpToPage(state_);
            break;
        case MenuItem::JumpToRatio:
            jumpToRatio(state_);
            break;
        case MenuItem::AutoTurn:
            toggleAutoTurn(state_);
            break;
        case MenuItem::Transparency:
            toggleTransparency(state_);
            break;
        case MenuItem::AdjustWindow:
            adjustWindowSize(state_);
            break;
        case MenuItem::Exit:
            exitFromMenu(state_);
            break;
        case MenuItem::Settings:
            openSettingsWindow(state_);
            break;
        case MenuItem::AddBookmark:
            addBookmarkFromMenu(state_);
            break;
        case MenuItem::BookmarkHistory:
            showBookmarkHistory(state_);
            break;
    }
}

void ReaderApp::onTimerTick(TimerId timer) {
    switch (timer) {
        case TimerId::AutoTurn:
            autoTurnTick(state_);
            break;
        case TimerId::EdgeHide:
            edgeHideStep(state_);
            break;
    }
}

void ReaderApp::onFileDropped(const Text& path) {
    pagora::onFileDropped(state_, path);
}

void ReaderApp::onTrayEvent(int kind) {
    pagora::onTrayEvent(state_, kind);
}

void ReaderApp::onMainWindowWillBeDestroyed() {
    shutDown(state_);
}

void ReaderApp::onDisplayLost() {
    shutDownWithoutDisplay(state_);
}

void ReaderApp::onPanelMouseMove(int x, int y, int pressedObject) {
    if (state_.panel.list) pagora::onPanelMouseMove(*state_.panel.list, x, y, pressedObject);
}

void ReaderApp::onPanelDoubleClick(int objectId) {
    if (state_.panel.list) pagora::onPanelDoubleClick(*state_.panel.list, objectId);
}

void ReaderApp::onPanelRightPress(int objectId) {
    if (state_.panel.list) pagora::onPanelRightPress(*state_.panel.list, objectId);
}

void ReaderApp::onPanelScroll() {
    if (state_.panel.list) pagora::onPanelScroll(*state_.panel.list);
}

void ReaderApp::onMainWindowActivated() {
    pagora::onMainWindowActivated(state_);
}

void ReaderApp::onMainWindowDeactivated() {
    pagora::onMainWindowDeactivated(state_);
}

void ReaderApp::onHotkeyFeedback(int32_t id, int32_t) {
    dispatchHotkey(state_, id);
}

void ReaderApp::onDesktopMouse(int32_t message, uint32_t mouseData) {
    mouseHookProc(state_, message, mouseData);
}

void ReaderApp::onMainWindowResized() {
    onWindowResized(state_);
}

}  // namespace pagora
