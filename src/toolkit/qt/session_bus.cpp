/*
 * Sets DBUS_SESSION_BUS_ADDRESS to kNoSessionBus unless that variable is already non-empty, or a
 * non-empty $XDG_RUNTIME_DIR holds an entry named bus.
 */
#include "toolkit/qt/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace pagora::qt {

void startNoSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
}

}  // namespace pagora::qt
