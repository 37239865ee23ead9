// zandorax-dialog-loop N: asks the area-select question N times on the SDL host, as the
// title screen does, and plays on a little after each answer. Writes "answer: TEXT" per
// question to stderr. It installs no X error handler of its own, so an X error ends it the
// way it would end the game.
#define SDL_MAIN_HANDLED
#include <cstdio>
#include <cstdlib>

#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    SDL_SetMainReady();
    sdl::SdlHost host;
    sdl::StartOptions options;
    options.scale = 1;
    host.Configure(options);
    M_Function::UseHost(&host);
    host.Start();
    Module1::frmMain.Resize(256, 384);
    M_Function::SetWindowImage(&Module1::frmMain);
    M_Function::ShowWindow("Dialog loop", 256, 384);
    // A ticking timer that draws keeps events coming while the dialog opens and closes.
    M_Function::SetWindowHandlers([] { M_Function::TheHost().EndProgram(4); },
                                  [] {
                                      static int n = 0;
                                      Module1::FillBox(Module1::frmMain, 0, 0, 256, 384,
                                                       Module1::RGB(0, 0, (++n * 40) & 255));
                                  });
    host.SetTimerEnabled(true);
    for (int i = 0; i < rounds; ++i) {
        const std::string answer = host.InputBox("INPUT AREA NUMBER (0-40)", "AREA SELECT", "0");
        std::fprintf(stderr, "answer: %s\n", answer.c_str());
        for (int k = 0; k < 5; ++k) {
            host.KeyState(M_Function::VK_SPACE);
            M_Function::Wait(20);
        }
    }
    host.EndProgram(0);
}
