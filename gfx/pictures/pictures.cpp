// Placeholder until the built-in pictures are drawn.
#include "gfx/surfaces.h"
namespace Module1 {
void LoadBuiltInPictures() {
    std::fill(picChip.pixels.begin(), picChip.pixels.end(), RGB(255, 255, 255));
    std::fill(picMask.pixels.begin(), picMask.pixels.end(), 0u);
    std::fill(picTitle.pixels.begin(), picTitle.pixels.end(), RGB(0, 0, 160));
}
}  // namespace Module1
