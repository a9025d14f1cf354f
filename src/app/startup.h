#pragma once
#include <optional>

#include "state/reader_state.h"
#include "toolkit/platform.h"

namespace pagora {

// The program: creates the state and the main window, runs the event loop
// and frees the state. `bookPath` (a path Text, toolkit/file_names.h) is opened once the main
// window exists, as a dropped file would be. The exit code.
int startProgram(Platform& platform, const std::optional<Text>& bookPath);

// The main window's created event: settings, window size, look, title page,
// lines per page, timers and services, a first start's defaults.
void onMainWindowCreated(ReaderState& state);

}  // namespace pagora
