#pragma once
// A drawing surface: a plain 32-bit pixel buffer (0x00RRGGBB) with the text state the
// game keeps per surface. The window's client image and every hidden picture are one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"

namespace Module1 {

using M_Function::RGB;

// The pixels are an M_Function::Image, so the window's image goes to the host as it is.
struct Surface : M_Function::Image {
    Surface() = default;
    explicit Surface(std::string surfaceName) : name(std::move(surfaceName)) {}

    std::string name;  // for logs and messages

    // Text state: persists between prints (CurrentX/CurrentY in pixels, FontSize in points).
    int CurrentX = 0;
    int CurrentY = 0;
    uint32_t ForeColor = 0;
    int FontSize = 12;

    void Resize(int w, int h);  // contents become black
    uint32_t Pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t& Pixel(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Opaque copy (SRCCOPY). Clipped to both surfaces; nothing outside the destination changes.
void BltCopy(const Surface& src, int sx, int sy, int w, int h, Surface& dst, int dx, int dy);

// Sprite with transparency: mask ORed in first (SRCPAINT), then colour ANDed (SRCAND),
// per 8-bit channel, both from the same source rectangle.
void BltMasked(const Surface& colour, const Surface& mask, int sx, int sy, int w, int h,
               Surface& dst, int dx, int dy);

using M_Function::FillBox;  // a Surface is an Image

}  // namespace Module1
