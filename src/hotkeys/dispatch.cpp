#include "hotkeys/dispatch.h"

#include <utility>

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

// The first hide in a run by a key only X sees, in a Wayland session: once
// the desktop gives the focus to a Wayland program, that key no longer
// reaches the reader, so the user is told once how to bring it back.
void noteWayBack(ReaderState& state) {
    if (state.toolkit.window.isVisible() || !bossSeenOnlyByX(state)) return;
    if (std::exchange(state.desktopShortcuts.wayBackNoted, true)) return;
    state.toolkit.dialogs.messageBox(
        "阅读器已隐藏。\n\n"
        "在Wayland会话中，桌面没有为阅读器绑定隐藏热键：热键只在X程序有焦点时有效，"
        "焦点转到其他程序后，按热键唤不回阅读器。\n\n"
        "让阅读器回来：\n"
        "· 点击托盘图标（桌面有托盘时）；\n"
        "· 再次运行 pagora（可带小说文件）；\n"
        "· 或在桌面的快捷键设置中为 pagora 设置快捷键。",
        "Pagora", MessageIcon::Information, MessageButtons::Ok);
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
    if (isIdOf(state, HotkeyAction::Boss, id)) noteWayBack(state);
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
