// The program's entry: the command line, then the game on the SDL host.
#define SDL_MAIN_HANDLED
#include <iostream>

#include "flow/flow.h"
#include "gfx/pictures/icon.h"
#include "platform/command_line.h"
#include "platform/sdl_host.h"

int main(int argc, char** argv) {
    M_Function::Options options;
    const int status = M_Function::ParseCommandLine(argc, argv, Module1::kVersionText, options, std::cout, std::cerr);
    if (status >= 0) return status;
    SDL_SetMainReady();
    M_Function::SdlHost host;
    host.Configure(options);
    host.SetIcon(Module1::ShipIcon(64));
    M_Function::UseHost(&host);
    host.Start();
    Module1::Main();
}
