#pragma once
// The names the settings window shows for keys and hotkey combinations.
#include <cstdint>

#include "toolkit/text.h"

namespace pagora {

// The name of a virtual-key code ("F1", "`"); empty for a code the
// table does not know.
Text keyName(int32_t keyCode);
// The name of a modifier mask 1..7 ("Ctrl+Shift"); empty for any other.
Text modifierName(int32_t modifiers);
// "modifiers+key" ("Ctrl+Shift+F1"), or the key's name alone for mask 0.
Text hotkeyText(int32_t keyCode, int32_t modifiers);

}  // namespace pagora
