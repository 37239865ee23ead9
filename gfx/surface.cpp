// Block transfers with the classic raster operations (a plain copy; a mask ORed, then the
// colour ANDed), done on plain pixel buffers so that tests can compare pixels exactly.
#include "gfx/surface.h"

#include <algorithm>

namespace Module1 {

void Surface::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(size_t(width) * size_t(height), 0u);
    changed = true;
}

namespace {

// Clips a w x h transfer from (sx, sy) in src to (dx, dy) in dst against both surfaces.
// Returns false when nothing is left.
bool Clip(const Surface& src, int& sx, int& sy, int& w, int& h, const Surface& dst, int& dx, int& dy) {
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = std::min({w, src.width - sx, dst.width - dx});
    h = std::min({h, src.height - sy, dst.height - dy});
    return w > 0 && h > 0;
}

}  // namespace

void BltCopy(const Surface& src, int sx, int sy, int w, int h, Surface& dst, int dx, int dy) {
    if (!Clip(src, sx, sy, w, h, dst, dx, dy)) return;
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = &src.pixels[size_t(sy + row) * size_t(src.width) + size_t(sx)];
        std::copy_n(from, w, &dst.pixels[size_t(dy + row) * size_t(dst.width) + size_t(dx)]);
    }
    dst.changed = true;
}

void BltMasked(const Surface& colour, const Surface& mask, int sx, int sy, int w, int h,
               Surface& dst, int dx, int dy) {
    // Both sheets share one layout, so one clip serves both reads.
    if (!Clip(colour, sx, sy, w, h, dst, dx, dy)) return;
    w = std::min(w, mask.width - sx);
    h = std::min(h, mask.height - sy);
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        const uint32_t* m = &mask.pixels[size_t(sy + row) * size_t(mask.width) + size_t(sx)];
        const uint32_t* c = &colour.pixels[size_t(sy + row) * size_t(colour.width) + size_t(sx)];
        uint32_t* d = &dst.pixels[size_t(dy + row) * size_t(dst.width) + size_t(dx)];
        for (int col = 0; col < w; ++col) {
            d[col] = ((d[col] | m[col]) & c[col]) & 0x00FFFFFFu;
        }
    }
    dst.changed = true;
}

}  // namespace Module1
