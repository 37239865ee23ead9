// End requests on Windows: the session's end. A console is no way to end the game: it has none of
// its own, and lets go of one it was handed.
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

}  // namespace

void TakeEndRequests(void (*endNow)()) {
    gEndNow = endNow;
    SDL_GetEventFilter(&gNextFilter, &gNextFilterData);
    SDL_SetEventFilter(&WatchWindowMessages, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // A program with a window started from a console is not part of it on Windows; Wine hands
    // it the console all the same, and closing that window there ends the game at once, its
    // replay lost, without a close event. Let go of it, as Windows has it.
    if (GetConsoleWindow()) FreeConsole();
}

// A message box on Windows belongs to the program's own thread: there is nothing more to arrange.
void EndRequestsEndTheBox() {}

}  // namespace sdl
