#pragma once
// Ending the program in order. Whatever ends the reader (the menu, the quick
// menu, the window manager's close, another client destroying the window, a
// signal of the session) passes through shutDown once.
#include "state/reader_state.h"

namespace pagora {

// In this order: removes the tray icon, releases the mouse watch and the
// hotkeys, records the automatic bookmark of the book being read, writes the
// bookmark file, destroys the main window. Runs once; later calls do nothing.
void shutDown(ReaderState& state);
// The display is gone and the program is ending: what shutDown does that
// needs no display, the automatic bookmark and the bookmark file. Nothing
// once shutDown has begun; runs once.
void shutDownWithoutDisplay(ReaderState& state);
// The menu item 退出软件: shutDown (the program ends with its window).
void exitFromMenu(ReaderState& state);

}  // namespace pagora
