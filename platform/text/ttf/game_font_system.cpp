// Text from the desktop's face, found through fontconfig and drawn by SDL_ttf.
#include "platform/text/game_font.h"

#include "platform/text/ttf/sdl_font.h"

namespace text {

std::unique_ptr<M_Function::TextRasteriser> OpenGameFont(std::string& error) {
    auto font = std::make_unique<SdlFont>();
    if (!font->Init(error)) return nullptr;
    return font;
}

}  // namespace text
