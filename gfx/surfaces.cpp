// The window's client image and the hidden surfaces; Main sets their sizes at start-up.
#include "gfx/surfaces.h"

namespace Module1 {

Surface frmMain{"frmMain"};
Surface picBack{"picBack"};
Surface PicBG{"PicBG"};
Surface picChip{"picChip"};
Surface picMask{"picMask"};
Surface picTitle{"picTitle"};

}  // namespace Module1
