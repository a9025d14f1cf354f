#pragma once
// The hotkeys of the reader and what each holds.
#include <cstdint>

namespace pagora {

enum class HotkeyAction {
    Boss,
    PreviousPage,
    NextPage,
    Transparency,
    AddBookmark,
    BookmarkHistory,
    FindNext,     // the next result of 查找 from the page shown
    FindPrevious  // the previous one
};
constexpr int kHotkeyActionCount = 8;

struct HotkeyBinding {
    int32_t keyCode = 0;    // virtual-key code
    int32_t modifiers = 0;  // 1 Ctrl, 2 Shift, 4 Alt, summed
    int32_t hotkeyId = 0;   // id of the last registration, 0 when it was refused
};

}  // namespace pagora
