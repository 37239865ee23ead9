#pragma once
// The game window's client image and its five hidden surfaces.
#include <string>

#include "gfx/surface.h"

namespace Module1 {

extern Surface frmMain;   // what the player sees (256 x 384)
extern Surface picBack;   // back buffer, a frame is composed here
extern Surface PicBG;     // the current area's backdrop
extern Surface picChip;   // colour sprite sheet
extern Surface picMask;   // mask sprite sheet
extern Surface picTitle;  // title logo

constexpr int kFieldWidth = 256;
constexpr int kFieldHeight = 384;

// Puts the built-in pictures into picChip, picMask and picTitle (sizes already set).
void LoadBuiltInPictures();

// Reads a backdrop from the data folder into PicBG, 1:1 from the top left; what a smaller
// picture leaves uncovered is black. A picture that cannot be read ends the program with
// a clear message. Each file is decoded once; ForgetBackdrops starts afresh.
void LoadBackdrop(const std::string& file);
void ForgetBackdrops();

}  // namespace Module1
