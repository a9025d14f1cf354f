// Holds a key grab on the root window, as another program that owns a
// hotkey would, until it is killed:  grab-key KEYSYM MODIFIER_MASK
// (X modifier bits, e.g. 8 for Mod1). Prints "grabbed" once it holds it.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab-key KEYSYM MODIFIER_MASK\n");
        return 2;
    }
    const auto keysym = xcb_keysym_t(std::strtoul(argv[1], nullptr, 0));
    const auto modifiers = uint16_t(std::strtoul(argv[2], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysym);
    if (!codes) return 1;
    const uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                 XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
    for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) {
        for (uint16_t variant : variants) {
            xcb_generic_error_t* error = xcb_request_check(
                c, xcb_grab_key_checked(c, 1, root, modifiers | variant, *code, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC));
            if (error) {
                std::fprintf(stderr, "grab refused (error %d)\n", error->error_code);
                return 1;
            }
        }
    }
    std::printf("grabbed\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
    return 0;
}
