// The floor the game's costs are measured against: a bare SDL program of ours that shows a
// still 256 x 384 picture, presents it 14 times a second as the game's frame loop does,
// and keeps the mixer open on silence. It runs until its window is closed.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <vector>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "zandorax-floor: %s\n", SDL_GetError());
        return 1;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) std::fprintf(stderr, "zandorax-floor: no sound: %s\n", Mix_GetError());
    constexpr int kWidth = 256, kHeight = 384;
    SDL_Window* window = SDL_CreateWindow("ZANDORAX floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                        kWidth, kHeight)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "zandorax-floor: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<Uint32> picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            picture[size_t(y) * kWidth + size_t(x)] = Uint32((x << 16) | ((y * 255 / kHeight) << 8) | 0x40);
    }
    for (;;) {
        const Uint32 due = SDL_GetTicks() + 70;
        SDL_UpdateTexture(texture, nullptr, picture.data(), kWidth * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        for (Sint32 left = Sint32(due - SDL_GetTicks()); left > 0; left = Sint32(due - SDL_GetTicks())) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, left) && e.type == SDL_QUIT) {
                Mix_CloseAudio();
                SDL_Quit();
                return 0;
            }
        }
    }
}
