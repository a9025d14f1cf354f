#include "lifecycle/shutdown.h"

#include <cstdio>

#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "lifecycle/tray.h"
#include "settings/hotkeys.h"
#include "settings/mouse_hook.h"
#include "settings/settings_file.h"
#include "toolkit/file_names.h"

namespace pagora {
namespace {

// Written also when nothing was recorded. The place lost is said on standard
// error: the window may be gone, and the program is ending.
void saveThePlace(ReaderState& state) {
    if (saveBookmark(state, true) == BookmarkSave::NotSaved)
        std::fprintf(stderr, "pagora: the place in the book could not be saved in %s\n",
                     textToSystemPath(bookmarkFilePath(state.toolkit.files)).c_str());
}

}  // namespace

void shutDown(ReaderState& state) {
    // The window manager's close, a signal and the menu may all arrive; the
    // window's destruction below reports nothing back.
    if (state.shutDownStarted) return;
    state.shutDownStarted = true;
    removeTrayIcon(state.toolkit.window);
    releaseMouseHook(state);
    unregisterAllHotkeys(state);
    state.toolkit.shortcuts.release();
    saveThePlace(state);
    keepWindowPlace(state);
    state.toolkit.window.destroy();
}

void shutDownWithoutDisplay(ReaderState& state) {
    if (state.shutDownStarted) return;
    state.shutDownStarted = true;
    saveThePlace(state);
}

void exitFromMenu(ReaderState& state) {
    shutDown(state);
}

}  // namespace pagora
