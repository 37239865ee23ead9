#pragma once
// Printing one line on the window at a given position, as every screen of the flow does.
#include <string>

#include "gfx/surfaces.h"
#include "gfx/text.h"

namespace Module1 {

inline void PrintAt(int x, int y, const std::string& text) {
    frmMain.CurrentX = x;
    frmMain.CurrentY = y;
    Print(frmMain, text);
}

}  // namespace Module1
