#pragma once
#include <optional>

#include "state/reader_state.h"
#include "toolkit/platform.h"

namespace pagora {

// Said once at start-up when Pagora.ini or Bookmark.lst is there but cannot
// be read.
inline constexpr char kSettingsUnreadableMessage[] =
    "无法读取设置文件Pagora.ini，本次使用默认设置。";
inline constexpr char kBookmarksUnreadableMessage[] =
    "无法读取书签文件Bookmark.lst，书签不会保存。";

// The program: creates the state and the main window, runs the event loop
// and frees the state. `bookPath` (a path Text, toolkit/file_names.h) is opened once the main
// window exists, as a dropped file would be. The exit code.
int startProgram(Platform& platform, const std::optional<Text>& bookPath);

// The main window's created event: settings, window size, look, title page,
// lines per page, timers and services, a first start's defaults. With a
// `bookPath` (a book opened next) the page shows that book's first page
// instead of the title page, when its start holds one.
void onMainWindowCreated(ReaderState& state, const std::optional<Text>& bookPath = std::nullopt);

// The page as a start lays it out, also for a listing without a window:
// Pagora.ini's window and font sections read into the state; the window's
// size for them on a screen of `screen` pixels (0: any size), `current` where
// the file gives none; the font size (the default where the file's cannot
// draw a line) and the lines per page in a canvas `canvasHeight` high.
void readWindowAndFontSettings(ReaderState& state);
Point startWindowSize(const ReaderState& state, Point screen, Point current);
void settleFontSizeAndLines(ReaderState& state, int canvasHeight);

// The window's first page is on screen: the title page of an empty start is
// kept for the next one.
void onMainWindowShown(ReaderState& state);

}  // namespace pagora
