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

}  // namespace pagora
