/*
 * Installs an X error handler that ignores BadWindow errors from SendEvent requests and passes
 * every other error to the handler it replaced. Without X11 it does nothing.
 */
#include "platform/sdl/x11_errors.h"

#ifdef ZX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace sdl {

#ifdef ZX_HAVE_X11
namespace {

XErrorHandler fallback = nullptr;

int PassLateWakeup(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return fallback ? fallback(display, error) : 0;
}

}  // namespace

void PassLateX11Wakeups() {
    const XErrorHandler previous = XSetErrorHandler(&PassLateWakeup);
    // A second call gets this handler back as previous; storing it would make the handler call
    // itself without end.
    if (previous != &PassLateWakeup) fallback = previous;
}
#else
void PassLateX11Wakeups() {}
#endif

}  // namespace sdl
