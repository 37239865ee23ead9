#pragma once
// Taking down a window: its textures, then its renderer, then the window itself.
#include <SDL.h>

#include <initializer_list>

namespace sdl {

// Destroys what is there and leaves every pointer null; safe to call again.
inline void DestroyWindow(SDL_Window*& window, SDL_Renderer*& renderer, std::initializer_list<SDL_Texture**> textures) {
    for (SDL_Texture** texture : textures) {
        if (*texture) SDL_DestroyTexture(*texture);
        *texture = nullptr;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
}

}  // namespace sdl
