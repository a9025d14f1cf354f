#include "lifecycle/shutdown.h"

#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "settings/hotkeys.h"
#include "settings/mouse_hook.h"

namespace pagora {

void shutDown(ReaderState& state) {
    releaseMouseHook(state);
    unregisterAllHotkeys(state);
    recordBookmark(state, true);
    flushBookmarkFile(state.toolkit.files, state.bookmarkLines);
}

void exitFromMenu(ReaderState& state) {
    shutDown(state);
    state.toolkit.events.exit(0);
}

}  // namespace pagora
