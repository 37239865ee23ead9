#pragma once
// The one clock of the SDL host and its sound: milliseconds on SDL's performance counter,
// counted from its first reading (the host reads it as it starts).
#include <SDL.h>

namespace sdl {

inline double SdlClockMs() {
    static const Uint64 origin = SDL_GetPerformanceCounter();
    static const double perMs = double(SDL_GetPerformanceFrequency()) / 1000.0;
    return double(SDL_GetPerformanceCounter() - origin) / perMs;
}

}  // namespace sdl
