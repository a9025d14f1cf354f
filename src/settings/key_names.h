#pragma once
// The names the settings window shows for keys and hotkey combinations.
#include <cstdint>

#include "toolkit/text.h"

namespace pagora {

// The name of a virtual-key code ("F1键", "反撇号键"); empty for a code the
// table does not know.
Text keyName(int32_t keyCode);
// The name of a modifier mask 1..7 ("Ctrl键Shift键"); empty for any other.
Text modifierName(int32_t modifiers);
// "modifiers+key" ("Ctrl键Shift键+F1键"), or the key's name alone for mask 0.
Text hotkeyText(int32_t keyCode, int32_t modifiers);

}  // namespace pagora
