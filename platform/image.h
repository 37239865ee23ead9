#pragma once
// Plain pixel data that the game and its host hand each other: a picture to show or one
// decoded from a file, and the pixels of a line of text.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace M_Function {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row-major, 0x00RRGGBB
    bool changed = false;          // drawn on since it was last presented
};

constexpr uint32_t RGB(int r, int g, int b) {
    return (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

// Filled box from (x1, y1) up to but not including (x2, y2), clipped.
inline void FillBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, dst.width);
    y2 = std::min(y2, dst.height);
    if (x1 >= x2 || y1 >= y2) return;
    for (int y = y1; y < y2; ++y) {
        std::fill_n(&dst.pixels[size_t(y) * size_t(dst.width) + size_t(x1)], x2 - x1, rgb);
    }
    dst.changed = true;
}

// Rasterised text: one byte per pixel, nonzero where a glyph covers the pixel.
struct TextMask {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    std::vector<uint8_t> on;
};

}  // namespace M_Function
