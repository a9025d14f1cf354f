/*
 * Forwards each platform event to the reader's handlers with the shared ReaderState, and holds
 * back the book named at start until the window is both created and painted. The two flags can be
 * set in either order, because a paint can arrive while the created handler still runs. For that
 * reason the created, painted and shown handlers all call openBookGivenAtStart, which acts once
 * both flags hold. Panel events are dropped while there is no side panel list.
 */
#include "app/reader_app.h"

#include "app/startup.h"
#include "appearance/edge_hide.h"
#include "appearance/transparency.h"
#include "appearance/window_size.h"
#include "hotkeys/dispatch.h"
#include "lifecycle/shutdown.h"
#include "lifecycle/tray.h"
#include "panel/bookmark_commands.h"
#include "panel/side_panel.h"
#include "settings/desktop_shortcuts.h"
#include "settings/hotkeys.h"
#include "settings_window/chapter_rules_window.h"
#include "settings_window/settings_window.h"
#include "view/auto_turn.h"
#include "view/chapter_rule_menu.h"
#include "view/encoding_menu.h"
#include "view/find_text.h"
#include "view/mouse_navigation.h"
#include "view/open_book.h"
#include "view/page_jumps.h"

namespace pagora {

void ReaderApp::onMainWindowCreated() {
    pagora::onMainWindowCreated(state_, bookPath_);
    // A box shown while the window was made (the first start's message) lets
    // the window paint first: the book waited for the box.
    created_ = true;
    // A paint that came during creation has already set painted_, so the book is queued here;
    // otherwise the first paint queues it.
    if (painted_) openBookGivenAtStart();
}

void ReaderApp::onMainWindowPainted() {
    painted_ = true;
    openBookGivenAtStart();
}

void ReaderApp::onMainWindowShown() {
    // Being shown counts as painted, ahead of the startup handler that records the shown position.
    painted_ = true;
    openBookGivenAtStart();
    pagora::onMainWindowShown(state_);
}

// The book named at the start is read whole once its first page, drawn at
// creation, has been painted: run before, the load would hold up that paint.
// Not before the window is made: the settings and the first start's message
// come first. A book opened meanwhile (handed over by a later start) goes
// first and stays.
void ReaderApp::openBookGivenAtStart() {
    if (!created_) return;
    // exchange empties bookPath_, so the book is posted at most once although paint and show
    // events keep calling here.
    const std::optional<Text> path = std::exchange(bookPath_, std::nullopt);
    if (!path) return;
    // Posted rather than opened, so the load runs after the current paint or show handler returns.
    // this stays valid because startProgram keeps the app alive through its event loop.
    state_.toolkit.events.post([this, path = *path] {
        // Checked when the posted step runs: loadPath must still name this path and no book may be
        // current by then.
        if (state_.book.loadPath == path && state_.book.currentBookPath.empty())
            openBook(state_, path);
    });
}

void ReaderApp::onCanvasLeftPress(int x, int y) {
    pagora::onCanvasLeftPress(state_, x, y);
}

void ReaderApp::onCanvasRightPress() {
    pagora::onCanvasRightPress(state_);
}

void ReaderApp::onMenuItem(MenuItem item) {
    // The switch has no default, so an item it does not list does nothing.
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
        case MenuItem::Find:
            findFromMenu(state_);
            break;
        case MenuItem::EncodingAuto:
        case MenuItem::EncodingGbk:
        case MenuItem::EncodingGb18030:
        case MenuItem::EncodingBig5:
        case MenuItem::EncodingUtf8:
        case MenuItem::EncodingUtf16Le:
        case MenuItem::EncodingUtf16Be:
            // All encoding items share one handler, which tells them apart by the item passed.
            chooseEncoding(state_, item);
            break;
        case MenuItem::ChapterRuleAuto:
        case MenuItem::ChapterRule1:
        case MenuItem::ChapterRule2:
        case MenuItem::ChapterRule3:
        case MenuItem::ChapterRule4:
        case MenuItem::ChapterRule5:
        case MenuItem::ChapterRule6:
        case MenuItem::ChapterRule7:
        case MenuItem::ChapterRule8:
            // The same holds for the chapter rule items, the automatic one included.
            chooseChapterRuleItem(state_, item);
            break;
        case MenuItem::ChapterRulesWindow:
            openChapterRulesWindow(state_);
            break;
    }
}

void ReaderApp::onTimerTick(TimerId timer) {
    switch (timer) {
        case TimerId::AutoTurn:
            autoTurnTick(state_);
            break;
        case TimerId::EdgeHide:
            edgeHideStep(state_.toolkit.window, state_.frame.edgeHideHeldAt);
            break;
    }
}

void ReaderApp::onFileDropped(const Text& path) {
    pagora::onFileDropped(state_, path);
}

void ReaderApp::onTrayEvent(TrayClick click) {
    // The tray handler gets a callback that shows the whole window with the same edge-hide state
    // onStartedAgain uses.
    pagora::onTrayEvent(state_.toolkit.window, click,
                        [this] { showWhole(state_.toolkit.window, state_.frame.edgeHideHeldAt); });
}

void ReaderApp::onStartedAgain() {
    showWhole(state_.toolkit.window, state_.frame.edgeHideHeldAt);
}

void ReaderApp::onMainWindowWillBeDestroyed() {
    shutDown(state_);
}

void ReaderApp::onDisplayLost() {
    shutDownWithoutDisplay(state_);
}

void ReaderApp::onPanelMouseMove(int x, int y, int pressedObject) {
    // state_.panel.list is set only once initSidePanel has run during window creation; panel
    // events before that are ignored.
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

// Hotkeys and desktop shortcuts are dispatched by their id against the state.
void ReaderApp::onHotkeyFeedback(int32_t id) {
    dispatchHotkey(state_, id);
}

void ReaderApp::onDesktopMouse(const DesktopMouseEvent& event) {
    mouseHookProc(state_, event);
}

void ReaderApp::onMainWindowResized() {
    onWindowResized(state_);
}

void ReaderApp::onDesktopShortcutsBound(const std::vector<BoundShortcut>& bound) {
    pagora::onDesktopShortcutsBound(state_, bound);
}

void ReaderApp::onDesktopShortcutActivated(const std::string& id) {
    dispatchDesktopShortcut(state_, id);
}

void ReaderApp::onDesktopShortcutsLost(ShortcutsLoss why) {
    pagora::onDesktopShortcutsLost(state_, why);
}

}  // namespace pagora
