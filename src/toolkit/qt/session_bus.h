#pragma once
// The desktop's session bus, which Qt reaches through libdbus.

namespace pagora::qt {

// The address the session bus gets when the session has none.
inline constexpr char kNoSessionBus[] = "disabled:";

// Without a session bus (a plain X login, a remote X session), libdbus starts
// one through X11 (dbus-launch) the first time anything in Qt asks for it,
// and that bus and its launcher outlive the reader. When neither
// DBUS_SESSION_BUS_ADDRESS nor $XDG_RUNTIME_DIR/bus names a bus, the address
// is set to kNoSessionBus instead: the reader then starts none, and what
// would use the bus (the tray's D-Bus protocol, the desktop portal) finds
// none. Before the application object; not thread-safe (it sets an
// environment variable).
void startNoSessionBus();

}  // namespace pagora::qt
