#include "lifecycle/shutdown.h"

#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "lifecycle/tray.h"
#include "settings/hotkeys.h"
#include "settings/mouse_hook.h"

namespace pagora {
void shutDown(ReaderState& state) {
    // The window manager's close, a signal and the menu may all arrive; the
    // window's destruction below reports nothing back.
    if (state.shutDownStarted) return;
    state.shutDownStarted = true;
    removeTrayIcon(state.toolkit.window);
    releaseMouseHook(state);
    unregisterAllHotkeys(state);
    state.toolkit.shortcuts.release();
    recordBookmark(state, true);  // nothing when no book file is open
    // Rewritten also when nothing was recorded; a failure is not reported.
    flushBookmarkFile(state.toolkit.files, state.bookmarks.lines);
    state.toolkit.window.destroy();
}

void exitFromMenu(ReaderState& state) {
    shutDown(state);
}

void exitFromQuickMenu(ReaderState& state) {
    shutDown(state);
    state.toolkit.events.exit(0);
}

}  // namespace pagora
