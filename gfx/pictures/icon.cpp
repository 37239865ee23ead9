// The icon from the ship's cell of the sprite art.
#include "gfx/pictures/icon.h"

#include "gfx/pictures/art.h"

namespace Module1 {

M_Function::Image ShipIcon(int size) {
    Surface colour, mask;
    colour.Resize(Art::kCell, Art::kCell);
    mask.Resize(Art::kCell, Art::kCell);
    for (const Art::CellArt& art : Art::SheetArt())
        if (art.column == 0 && art.row == 0) Art::PaintCell(art, colour, mask);
    M_Function::Image icon;
    icon.width = icon.height = size;
    icon.pixels.assign(size_t(size) * size_t(size), 0);
    // Nearest pixel: the sprite's own hard edges at every size.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int sx = x * Art::kCell / size, sy = y * Art::kCell / size;
            if (mask.Pixel(sx, sy) != 0) icon.pixels[size_t(y) * size_t(size) + size_t(x)] = 0xFF000000u | colour.Pixel(sx, sy);
        }
    }
    return icon;
}

}  // namespace Module1
