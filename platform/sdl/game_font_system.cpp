// Text from the desktop's face, found through fontconfig and drawn by SDL_ttf.
#include "platform/sdl/game_font.h"

#include "platform/sdl/sdl_font.h"

namespace sdl {

std::unique_ptr<M_Function::TextRasteriser> OpenGameFont(std::string& error) {
    auto font = std::make_unique<SdlFont>();
    if (!font->Init(error)) return nullptr;
    return font;
}

}  // namespace sdl
