// X errors and windows destroyed from outside, on X11; nothing elsewhere.
#include "platform/sdl/base/x11_errors.h"

#ifdef ZX_HAVE_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <array>
#include <atomic>
#endif

namespace sdl {

#ifdef ZX_HAVE_X11
namespace {

XErrorHandler fallback = nullptr;

// The game's window and the dialog's, by their X ids and SDL's: a few, read inside Xlib's
// error handler and SDL's event filter, both on the game's thread.
struct Watch {
    XID x = 0;
    Uint32 sdl = 0;
    bool gone = false;  // destroyed from outside: errors about it pass, even as SDL lets it go
};
std::array<Watch, 8> watched{};
size_t watchedCount = 0;
std::atomic<bool> closeAsked{false};

// Marks a window of ours as destroyed from outside: one SDL still holds, or one already
// known gone (a window the game destroyed itself is no news).
bool MarkGone(XID id) {
    for (size_t i = 0; i < watchedCount; ++i) {
        Watch& w = watched[i];
        if (w.x != id) continue;
        w.gone = w.gone || SDL_GetWindowFromID(w.sdl) != nullptr;
        return w.gone;
    }
    return false;
}

void AskToClose() {
    if (closeAsked.exchange(true)) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

int PassLateWakeup(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    // Only a window that no longer exists gives these about its own id.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && MarkGone(error->resourceid)) {
        AskToClose();
        return 0;
    }
    return fallback ? fallback(display, error) : 0;
}

// Sees every X event as SDL reads it, for the destruction of a window nothing else touches
// now (the game's, behind the open dialog), and keeps them out of the game's queue.
int SDLCALL NoticeDestruction(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* msg = e->syswm.msg;
    if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify &&
        MarkGone(msg->msg.x11.event.xdestroywindow.window))
        AskToClose();
    return 0;
}

}  // namespace

void PassLateX11Wakeups() {
    const XErrorHandler previous = XSetErrorHandler(&PassLateWakeup);
    if (previous != &PassLateWakeup) fallback = previous;
}

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (watchedCount == watched.size()) return;
    watched[watchedCount++] = {info.info.x11.window, SDL_GetWindowID(window)};
    SDL_SetEventFilter(&NoticeDestruction, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowDestroyedFromOutside() {
    for (size_t i = 0; i < watchedCount; ++i)
        if (watched[i].gone) return true;
    return false;
}
#else
void PassLateX11Wakeups() {}
void WatchX11Window(SDL_Window*) {}
bool WindowDestroyedFromOutside() { return false; }
#endif

}  // namespace sdl
