#include "toolkit/x11/virtual_keys.h"

namespace pagora::x11 {
namespace {

struct KeyPair {
    int32_t keyCode;
    uint32_t keysym;
};

// Several symbols may give one code (both Shift keys are 16); a code's symbol
// for grabbing is its first row. Digits, letters, F keys and the keypad's
// digits are computed.
constexpr KeyPair kKeys[] = {
    {3, 0xff6b},        // Break
    {8, 0xff08},        // BackSpace
    {9, 0xff09},        // Tab
    {9, 0xfe20},        // ISO_Left_Tab (Shift+Tab)
    {12, 0xff0b},       // Clear
    {13, 0xff0d},       // Return
    {13, 0xff8d},       // KP_Enter
    {16, 0xffe1},       // Shift_L
    {16, 0xffe2},       // Shift_R
    {17, 0xffe3},       // Control_L
    {17, 0xffe4},       // Control_R
    {18, 0xffe9},       // Alt_L
    {18, 0xffea},       // Alt_R
    {18, 0xfe03},       // ISO_Level3_Shift (AltGr)
    {18, 0xffe7},       // Meta_L
    {18, 0xffe8},       // Meta_R
    {19, 0xff13},       // Pause
    {20, 0xffe5},       // Caps_Lock
    {27, 0xff1b},       // Escape
    {32, 0x0020},       // space
    {33, 0xff55},       // Prior
    {34, 0xff56},       // Next
    {35, 0xff57},       // End
    {36, 0xff50},       // Home
    {37, 0xff51},       // Left
    {38, 0xff52},       // Up
    {39, 0xff53},       // Right
    {40, 0xff54},       // Down
    {41, 0xff60},       // Select
    {43, 0xff62},       // Execute
    {44, 0xff61},       // Print (snapshot)
    {45, 0xff63},       // Insert
    {46, 0xffff},       // Delete
    {47, 0xff6a},       // Help
    {91, 0xffeb},       // Super_L
    {92, 0xffec},       // Super_R
    {93, 0xff67},       // Menu
    {106, 0xffaa},      // KP_Multiply
    {107, 0xffab},      // KP_Add
    {108, 0xffac},      // KP_Separator
    {109, 0xffad},      // KP_Subtract
    {110, 0xffae},      // KP_Decimal
    {111, 0xffaf},      // KP_Divide
    {144, 0xff7f},      // Num_Lock
    {145, 0xff14},      // Scroll_Lock
    {160, 0xffe1},      // Shift_L
    {161, 0xffe2},      // Shift_R
    {162, 0xffe3},      // Control_L
    {163, 0xffe4},      // Control_R
    {164, 0xffe9},      // Alt_L
    {165, 0xffea},      // Alt_R
    {166, 0x1008ff26},  // XF86Back
    {167, 0x1008ff27},  // XF86Forward
    {168, 0x1008ff29},  // XF86Refresh
    {169, 0x1008ff28},  // XF86Stop
    {170, 0x1008ff1b},  // XF86Search
    {171, 0x1008ff30},  // XF86Favorites
    {172, 0x1008ff18},  // XF86HomePage
    {173, 0x1008ff12},  // XF86AudioMute
    {174, 0x1008ff11},  // XF86AudioLowerVolume
    {175, 0x1008ff13},  // XF86AudioRaiseVolume
    {176, 0x1008ff17},  // XF86AudioNext
    {177, 0x1008ff16},  // XF86AudioPrev
    {178, 0x1008ff15},  // XF86AudioStop
    {179, 0x1008ff14},  // XF86AudioPlay
    {180, 0x1008ff19},  // XF86Mail
    {186, 0x003b},      // semicolon
    {187, 0x003d},      // equal
    {188, 0x002c},      // comma
    {189, 0x002d},      // minus
    {190, 0x002e},      // period
    {191, 0x002f},      // slash
    {192, 0x0060},      // grave
    {219, 0x005b},      // bracketleft
    {220, 0x005c},      // backslash
    {221, 0x005d},      // bracketright
    {222, 0x0027},      // apostrophe
    {226, 0x003c},      // less (the key beside the left Shift)
};

constexpr uint32_t kF1 = 0xffbe;   // F1..F24 follow in order
constexpr uint32_t kKp0 = 0xffb0;  // KP_0..KP_9

}  // namespace

uint32_t keysymOfVirtualKey(int32_t keyCode) {
    if (keyCode >= '0' && keyCode <= '9') return uint32_t(keyCode);
    if (keyCode >= 'A' && keyCode <= 'Z') return uint32_t(keyCode - 'A' + 'a');
    if (keyCode >= 96 && keyCode <= 105) return kKp0 + uint32_t(keyCode - 96);
    if (keyCode >= 112 && keyCode <= 135) return kF1 + uint32_t(keyCode - 112);
    for (const KeyPair& key : kKeys)
        if (key.keyCode == keyCode) return key.keysym;
    return 0;
}

int32_t virtualKeyOfKeysym(uint32_t keysym) {
    if (keysym >= '0' && keysym <= '9') return int32_t(keysym);
    if (keysym >= 'a' && keysym <= 'z') return int32_t(keysym - 'a' + 'A');
    if (keysym >= 'A' && keysym <= 'Z') return int32_t(keysym);
    if (keysym >= kKp0 && keysym <= kKp0 + 9) return 96 + int32_t(keysym - kKp0);
    if (keysym >= kF1 && keysym < kF1 + 24) return 112 + int32_t(keysym - kF1);
    for (const KeyPair& key : kKeys)
        if (key.keysym == keysym) return key.keyCode;
    return 0;
}

}  // namespace pagora::x11
