#pragma once
#include <cstdint>

namespace pagora {

// 0x00BBGGRR: red in the low byte.
using Color = uint32_t;

constexpr uint8_t redOf(Color c) {
    return c & 0xFF;
}
constexpr uint8_t greenOf(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr uint8_t blueOf(Color c) {
    return (c >> 16) & 0xFF;
}
constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
    return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}

// The colour as drawn: its low 24 bits (the high byte is not drawn).
constexpr Color drawnColor(Color c) {
    return c & 0xFFFFFF;
}
// The colour next to `c` that the colour key uses for text of colour `c`: its
// blue one step higher (255 one step lower), so the two are never drawn alike.
constexpr Color nextColor(Color c) {
    const uint8_t blue = blueOf(c);
    return rgb(redOf(c), greenOf(c), blue == 255 ? 254 : uint8_t(blue + 1));
}

}  // namespace pagora
