// The program's entry: the game on the SDL host.
#define SDL_MAIN_HANDLED
#include "flow/flow.h"
#include "platform/sdl_host.h"

int main() {
    SDL_SetMainReady();
    M_Function::SdlHost host;
    M_Function::UseHost(&host);
    host.Start();
    Module1::Main();
}
