// End requests on Windows: the console's events, for a game that has a console.
#include "platform/sdl/base/end_requests.h"

#include <SDL.h>
#include <windows.h>

namespace sdl {

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) return FALSE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Windows ends the process as soon as this returns: the game's own thread ends it first,
    // its replay written. Should the game not get there, Windows ends it after its grace time.
    Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void TakeEndRequests() { SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

// A message box on Windows belongs to the program's own thread, and a console's end event
// (above) ends the program after its grace time; there is nothing more to arrange.
void EndRequestsEndTheBox() {}

}  // namespace sdl
