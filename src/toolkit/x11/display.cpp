/*
 * Checks whether an X display can be reached before Qt starts: the environment variables decide
 * first, then a throwaway xcb connection is opened and closed only to see whether the server
 * accepts it.
 */
#include "toolkit/x11/display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace pagora::x11 {
namespace {

// An empty value counts as unset, so DISPLAY set to nothing is treated like no DISPLAY at all.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// What a Wayland session without XWayland lacks, said with the problem.
std::string withWaylandHint(std::string problem) {
    if (isSet("WAYLAND_DISPLAY")) problem += " (on Wayland, Pagora runs through XWayland)";
    return problem;
}

}  // namespace

void preferX11Platform() {
    if (!isSet("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

std::optional<std::string> displayProblem() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // A non-empty platform other than xcb, chosen by the user, is left to Qt, so no problem is
    // reported.
    if (platform && *platform && std::strcmp(platform, "xcb") != 0) return std::nullopt;
    if (!isSet("DISPLAY")) return withWaylandHint("no X display: DISPLAY is not set");
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    if (failed)
        return withWaylandHint(std::string("cannot open the X display ") + std::getenv("DISPLAY"));
    return std::nullopt;
}

}  // namespace pagora::x11
