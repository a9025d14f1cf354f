#pragma once
// What the main window needs from the X server directly, beyond Qt: the input
// shape and the pointer's button state. Every call is a no-op (or false) when
// the program does not run on X11. UI thread only.
#include <cstdint>

namespace pagora::x11 {

// Gives the window an empty bounding and input shape: nothing of it is shown
// and every click goes to the window below.
void setEmptyShape(uint32_t window);
// Removes both shapes: the window is a plain rectangle again.
void resetShape(uint32_t window);
// Sends the requests made so far to the server now. Qt flushes after its own
// event handling; requests made from a queued call or a timer (a new window
// shape, say) would otherwise wait for the next event to arrive.
void flush();
// True while the left button of the core pointer is down, whoever grabs it.
bool leftButtonDown();

}  // namespace pagora::x11
