#pragma once
// Plain pixel data that the game and its host hand each other: a picture to show or one
// decoded from a file, and the pixels of a line of text.
#include <cstdint>
#include <vector>

namespace M_Function {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row-major, 0x00RRGGBB
    bool changed = false;          // drawn on since it was last presented
};

// Rasterised text: one byte per pixel, nonzero where a glyph covers the pixel.
struct TextMask {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    std::vector<uint8_t> on;
};

}  // namespace M_Function
