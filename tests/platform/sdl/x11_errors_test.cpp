// The one X error the game lets pass: an event sent to a window that is already gone, as
// SDL's wake-up can be while the game closes. Any other error still reaches the handler
// that was in place before, which by default ends the program.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/sdl/x11_errors.h"

namespace {

int seenRequest = 0;

int Record(Display*, XErrorEvent* error) {
    seenRequest = error->request_code;
    return 0;
}

TEST(X11ErrorsTest, AnEventSentToAVanishedWindowPassesAndOtherErrorsReachTheHandlerBefore) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
    const XErrorHandler before = XSetErrorHandler(&Record);
    sdl::PassLateX11Wakeups();
    sdl::PassLateX11Wakeups();  // twice changes nothing

    // A window that has come and gone.
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = gone;
    wake.xclient.format = 32;
    seenRequest = 0;
    XSendEvent(display, gone, False, NoEventMask, &wake);
    XSync(display, False);
    EXPECT_EQ(seenRequest, 0) << "the late wake-up was reported as an error";

    XMapWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(seenRequest, X_MapWindow) << "another error did not reach the handler in place before";

    XSetErrorHandler(before);
    XCloseDisplay(display);
}

}  // namespace
