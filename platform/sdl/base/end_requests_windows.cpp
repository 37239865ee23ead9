// End requests on Windows: the session's end, and the console's events for a game that has a
// console.
#include "platform/sdl/base/end_requests.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

namespace sdl {

namespace {

void (*gEndNow)() = nullptr;
SDL_EventFilter gNextFilter = nullptr;
void* gNextFilterData = nullptr;

// Windows sends the end of the session straight to the window procedure and ends the process
// once it has returned; SDL hands the message to its event filter on the way, there and then.
// Every other window message is dropped here, as before SDL was asked for them.
int SDLCALL WatchWindowMessages(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) return gNextFilter ? gNextFilter(gNextFilterData, e) : 1;
    const SDL_SysWMmsg* m = e->syswm.msg;
    if (m && m->subsystem == SDL_SYSWM_WINDOWS && m->msg.win.msg == WM_ENDSESSION && m->msg.win.wParam && gEndNow)
        gEndNow();
    return 0;
}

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

void TakeEndRequests(void (*endNow)()) {
    gEndNow = endNow;
    SDL_GetEventFilter(&gNextFilter, &gNextFilterData);
    SDL_SetEventFilter(&WatchWindowMessages, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

// A message box on Windows belongs to the program's own thread, and a console's end event
// (above) ends the program after its grace time; there is nothing more to arrange.
void EndRequestsEndTheBox() {}

}  // namespace sdl
