// The built-in pictures, built from the art compiled into the program.
#include <algorithm>

#include "gfx/pictures/art.h"
#include "gfx/surfaces.h"

namespace Module1 {

void LoadBuiltInPictures() {
    // Blank first: every cell the art leaves out is transparent on both sheets.
    std::fill(picChip.pixels.begin(), picChip.pixels.end(), RGB(255, 255, 255));
    std::fill(picMask.pixels.begin(), picMask.pixels.end(), RGB(0, 0, 0));
    for (const Art::CellArt& art : Art::SheetArt()) Art::PaintCell(art, picChip, picMask);
    picChip.changed = picMask.changed = true;
    Art::DrawTitleLogo(picTitle);
}

}  // namespace Module1
