#include "hotkeys/dispatch.h"

#include "appearance/layering.h"
#include "panel/bookmark_commands.h"
#include "panel/side_panel.h"
#include "toolkit/desktop_input.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

constexpr char kReaderWindowClass[] = "Pagora";

bool isIdOf(const ReaderState& state, HotkeyAction action, int32_t id) {
    return state.input.hotkeys[size_t(action)].hotkeyId == id;
}

void toggleMainWindow(ReaderState& state) {
    MainWindow& window = state.toolkit.window;
    window.setVisible(!window.isVisible());
}

}  // namespace

void dispatchHotkey(ReaderState& state, int32_t id) {
    if (id == 0) return;  // a refused registration: nothing fires for it
    // Each comparison stands alone; the page turns rely on drawPage to stop at
    // the first and the last page.
    if (isIdOf(state, HotkeyAction::PreviousPage, id)) drawPage(state, state.book.currentPage - 1);
    if (isIdOf(state, HotkeyAction::NextPage, id)) drawPage(state, state.book.currentPage + 1);
    if (isIdOf(state, HotkeyAction::Boss, id)) toggleMainWindow(state);
    if (isIdOf(state, HotkeyAction::Transparency, id)) {
        state.look.windowAlpha = state.look.fullyTransparent ? 255 : 0;
        applyLayering(state, state.look.windowAlpha);
        state.look.fullyTransparent = !state.look.fullyTransparent;
    }
    if (isIdOf(state, HotkeyAction::AddBookmark, id)) addBookmarkFromMenu(state);
    if (isIdOf(state, HotkeyAction::BookmarkHistory, id)) {
        state.panel.mode = PanelMode::BookmarkHistory;
        showSidePanel(state);
    }
}

void mouseHookProc(ReaderState& state, int32_t message, uint32_t mouseData) {
    Toolkit& tk = state.toolkit;
    if (message == state.input.bossMouseMessage && message != 0) {
        hideSidePanel(state);
        if (tk.clock.uptimeMs() - state.input.lastBossToggleMs > kBossDebounceMs) {
            toggleMainWindow(state);
            state.input.lastBossToggleMs = tk.clock.uptimeMs();
        }
    }
    // Only a whole notch turns a page, whatever the message; the active
    // window is asked for only then (it costs a round trip to the server).
    if (mouseData != kWheelAway && mouseData != kWheelToward) return;
    if (tk.mouse.activeWindowClass() != kReaderWindowClass) return;
    hideSidePanel(state);
    const int32_t page =
        mouseData == kWheelAway ? state.book.currentPage - 1 : state.book.currentPage + 1;
    if (page >= 1 && page <= state.book.pageCount) {
        drawPage(state, page);
        state.panel.mode = PanelMode::Chapters;
    }
}

}  // namespace pagora
