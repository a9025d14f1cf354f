#include "hotkeys/dispatch.h"

#include "appearance/edge_hide.h"
#include "appearance/layering.h"
#include "panel/bookmark_commands.h"
#include "panel/find_panel.h"
#include "panel/side_panel.h"
#include "settings/desktop_shortcuts.h"
#include "settings/hotkeys.h"
#include "toolkit/desktop_input.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

constexpr char kReaderWindowClass[] = "Pagora";

bool isIdOf(const ReaderState& state, HotkeyAction action, int32_t id) {
    return state.input.hotkeys[size_t(action)].hotkeyId == id;
}

void toggleMainWindow(ReaderState& state) {
    toggleShown(state.toolkit.window, state.frame.edgeHideHeldAt);
}

}  // namespace

void runHotkeyAction(ReaderState& state, HotkeyAction action) {
    switch (action) {
        // The page turns rely on drawPage to stop at the first and the last page.
        case HotkeyAction::PreviousPage:
            drawPage(state, state.book.currentPage - 1);
            break;
        case HotkeyAction::NextPage:
            drawPage(state, state.book.currentPage + 1);
            break;
        case HotkeyAction::Boss:
            toggleMainWindow(state);
            break;
        case HotkeyAction::Transparency:
            state.look.windowAlpha = state.look.fullyTransparent ? 255 : 0;
            applyLayering(state, state.look.windowAlpha);
            state.look.fullyTransparent = !state.look.fullyTransparent;
            break;
        case HotkeyAction::AddBookmark:
            addBookmarkFromMenu(state);
            break;
        case HotkeyAction::BookmarkHistory:
            state.panel.mode = PanelMode::BookmarkHistory;
            showSidePanel(state);
            break;
        case HotkeyAction::FindNext:
        case HotkeyAction::FindPrevious:
            hideSidePanel(state);
            stepFindHit(state, action == HotkeyAction::FindNext);
            break;
    }
}

void dispatchHotkey(ReaderState& state, int32_t id) {
    if (id == 0) return;  // a refused registration: nothing fires for it
    // Each comparison stands alone, in this order.
    for (HotkeyAction action :
         {HotkeyAction::PreviousPage, HotkeyAction::NextPage, HotkeyAction::Boss,
          HotkeyAction::Transparency, HotkeyAction::AddBookmark, HotkeyAction::BookmarkHistory,
          HotkeyAction::FindNext, HotkeyAction::FindPrevious})
        if (isIdOf(state, action, id)) runHotkeyAction(state, action);
}

void dispatchDesktopShortcut(ReaderState& state, const std::string& id) {
    const std::optional<HotkeyAction> action = actionOfDesktopShortcut(id);
    if (!action || !state.desktopShortcuts.held[size_t(*action)]) return;
    // The desktop's shortcuts work everywhere; local mode keeps all but Boss
    // to the time the main window is active, as with the X grabs.
    if (*action != HotkeyAction::Boss && !state.input.globalHotkeys && !state.input.windowActive)
        return;
    runHotkeyAction(state, *action);
}

void mouseHookProc(ReaderState& state, const DesktopMouseEvent& event) {
    using Kind = DesktopMouseEvent::Kind;
    Toolkit& tk = state.toolkit;
    if (event.kind == Kind::Press && state.input.bossButton == event.button) {
        hideSidePanel(state);
        if (tk.clock.uptimeMs() - state.input.lastBossToggleMs > kBossDebounceMs) {
            toggleMainWindow(state);
            state.input.lastBossToggleMs = tk.clock.uptimeMs();
        }
    }
    // The active window is asked for only for a notch (it costs a round trip
    // to the server).
    if (event.kind != Kind::Wheel) return;
    if (tk.mouse.activeWindowClass() != kReaderWindowClass) return;
    hideSidePanel(state);
    const int32_t current = state.book.currentPage;
    const int32_t page = event.notch == WheelNotch::Away ? current - 1 : current + 1;
    if (page >= 1 && page <= state.book.pageCount) {
        drawPage(state, page);
        state.panel.mode = PanelMode::Chapters;
    }
}

}  // namespace pagora
