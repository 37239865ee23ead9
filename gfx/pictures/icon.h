#pragma once
// The game's icon: the player's ship from the built-in sprite sheet, enlarged (or reduced)
// with whole pixels, on a transparent ground. Used for the window and the desktop's icons.
#include "platform/image.h"

namespace Module1 {

// A size x size picture whose pixels are 0xAARRGGBB (alpha 0 where the ship is not).
M_Function::Image ShipIcon(int size);

}  // namespace Module1
