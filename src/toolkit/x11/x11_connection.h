#pragma once
// The X11 connection of the Qt application, for requests Qt does not make.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pagora::x11 {

// nullptr when the program does not run on X11.
inline xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Atoms known on a connection, by name.
struct AtomCache {
    std::mutex mutex;
    xcb_connection_t* connection = nullptr;
    std::map<std::string, xcb_atom_t, std::less<>> atoms;

    static AtomCache& instance() {
        static AtomCache cache;
        return cache;
    }
    // The atom of `name` on `c`, or XCB_ATOM_NONE when not known yet.
    xcb_atom_t find(xcb_connection_t* c, std::string_view name) {
        const std::lock_guard lock(mutex);
        if (connection != c) {
            atoms.clear();
            connection = c;
        }
        const auto found = atoms.find(name);
        return found == atoms.end() ? xcb_atom_t(XCB_ATOM_NONE) : found->second;
    }
    void keep(xcb_connection_t* c, const char* name, xcb_atom_t atom) {
        const std::lock_guard lock(mutex);
        if (connection == c && atom != XCB_ATOM_NONE) atoms.emplace(name, atom);
    }
};

// The atom of `name`, made when the server has none yet; XCB_ATOM_NONE when
// the server does not answer. An atom lasts as long as the server: each is
// asked for once per connection (a round trip each).
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    AtomCache& cache = AtomCache::instance();
    if (const xcb_atom_t known = cache.find(c, name); known != XCB_ATOM_NONE) return known;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    cache.keep(c, name, result);
    return result;
}

// Makes the atoms of `names` known at once: one round trip for all.
inline void internAtoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
    AtomCache& cache = AtomCache::instance();
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
    for (const char* name : names) {
        if (cache.find(c, name) == XCB_ATOM_NONE)
            asked.emplace_back(name, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
    }
    for (const auto& [name, cookie] : asked) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
        if (!reply) continue;
        cache.keep(c, name, reply->atom);
        std::free(reply);
    }
}

// The window's top-level ancestor: the frame a window manager put it in, or
// the window itself when it is a child of the root; XCB_NONE when the server
// does not know the window.
inline xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_window_t top = window;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!tree) return XCB_NONE;
        const xcb_window_t parent = tree->parent;
        const bool parentIsRoot = parent == tree->root || parent == XCB_NONE;
        std::free(tree);
        if (parentIsRoot) return top;
        top = parent;
    }
}

}  // namespace pagora::x11
