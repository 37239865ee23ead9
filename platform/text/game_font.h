#pragma once
// The game's text in the SDL host. The renderer is chosen when the program is configured
// (ZX_TEXT): the desktop's face through SDL_ttf and fontconfig (ttf/), or
// the glyphs baked at build time and carried inside the program (baked/).
#include <memory>
#include <string>

#include "platform/host.h"

namespace text {

// The renderer, ready to draw; null and a message when it cannot start.
std::unique_ptr<M_Function::TextRasteriser> OpenGameFont(std::string& error);

}  // namespace text
