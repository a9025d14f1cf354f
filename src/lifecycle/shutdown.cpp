#include "lifecycle/shutdown.h"

#include "settings/hotkeys.h"
#include "settings/mouse_hook.h"

namespace pagora {

void shutDown(ReaderState& state) {
    releaseMouseHook(state);
    unregisterAllHotkeys(state);
}

void exitFromMenu(ReaderState& state) {
    shutDown(state);
    state.toolkit.events.exit(0);
}

}  // namespace pagora
