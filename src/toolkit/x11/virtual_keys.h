#pragma once
// The reader's virtual-key codes (the numbers Pagora.ini keeps) and the X key
// symbols they stand for.
#include <cstdint>

namespace pagora::x11 {

// The key symbol to grab for a virtual-key code; 0 when the code names no key
// that X knows.
uint32_t keysymOfVirtualKey(int32_t keyCode);
// The virtual-key code of a key symbol (either letter case); 0 when none.
int32_t virtualKeyOfKeysym(uint32_t keysym);

}  // namespace pagora::x11
