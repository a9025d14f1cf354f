#pragma once
// Pagora.ini as a whole: where it lives, reading the hotkey section into the
// state, and writing the defaults.
#include "settings/profile.h"
#include "state/reader_state.h"

namespace pagora {

// The run directory joined with "/Pagora.ini".
Text settingsFilePath(const Files& files);

// The settings to read: Pagora.ini's content, or the values a reset writes
// when the file exists but cannot be read (the reader then runs on defaults,
// hotkeys included, and leaves the file as it is).
Profile loadSettings(const ReaderState& state);

// Reads the 热键 section into `bossButton`, the hotkeys and
// `globalHotkeys`, then registers the hotkeys.
void loadHotkeySettings(ReaderState& state);

// Writes the 热键 section from the state: the Boss mouse message, the key
// codes and masks, and the hotkey mode ("真" global, "假" local).
void writeHotkeySettings(ReaderState& state);
// Writes the two 窗口 keys: the window's width and height.
void writeWindowSettings(ReaderState& state);
// Keeps the window's place for the next start when it stands elsewhere than
// where it was first shown; otherwise the file is left as it is.
void keepWindowPlace(ReaderState& state);
// Writes the four 字体 keys: size, text colour, face and colour key.
void writeFontSettings(ReaderState& state);

// Reads the 章节规则 section into the chapter rules; the built-in rules stay
// when it holds none.
void loadChapterRuleSettings(ReaderState& state);
// Writes the chapter rules into the 章节规则 section (only when the user
// changed them: a file of a user who never does keeps its bytes).
void writeChapterRuleSettings(ReaderState& state);

// Writes the defaults of the font, window and hotkey keys (in one atomic
// replacement of the file), shows the reset message with the window off the
// top layer, and brings the hotkeys and the mouse watch in line with the file.
// The font and window size in use stay until the next start.
void resetSettings(ReaderState& state);

}  // namespace pagora
