#pragma once
// Whether the program can reach an X display before Qt tries (Qt aborts the
// process when it cannot).
#include <optional>
#include <string>

namespace pagora::x11 {

// Chooses the X11 platform of Qt unless the user chose one: the reader needs
// X11 (key grabs, the raw mouse, window shapes), which a Wayland desktop
// offers through XWayland. Call before the QApplication exists.
void preferX11Platform();

// Why no X display can be opened (DISPLAY unset, or the server refuses), as
// one line for the user; nothing when one can be, or when the user chose a
// platform other than X11.
std::optional<std::string> displayProblem();

}  // namespace pagora::x11
