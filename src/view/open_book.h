#pragma once
// Opening a book: from the open-file dialog, by a dropped file, or by a path
// given at start. UI thread only.
#include "app/reader_state.h"

namespace pagora {

inline constexpr char kLoadFailedMessage[] = "载入TXT失败！";

// Loads `path` and brings the view up to date: page 1, the chapter index, the
// mouse watch; the failure message when the book cannot be loaded. Asked for
// while a load runs (from an event handled during it), the request waits and
// runs once the running load has finished.
void openBook(ReaderState& state, const Text& path);

// The open-file dialog in the run directory; Cancel changes nothing.
void openBookFromDialog(ReaderState& state);
// The dialog's choice, or nothing on Cancel.
std::optional<Text> askForBookPath(ReaderState& state);

// A file dropped on the window, by its full path. Only a path ending in
// ".txt" (any letter case) is opened; any other gets the failure message.
void onFileDropped(ReaderState& state, const Text& path);

// The failure message box ("载入TXT失败！", error icon, title "Error").
void showLoadFailure(ReaderState& state);

}  // namespace pagora
