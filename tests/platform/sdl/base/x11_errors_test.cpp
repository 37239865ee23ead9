// The X errors the game lets pass: an event sent to a window that is already gone, as SDL's
// wake-up can be while the game closes, and anything about one of its own windows once
// another program has destroyed it (which asks the game to close). Any other error still
// reaches the handler that was in place before, which by default ends the program.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "flow/version.h"
#include "platform/sdl/base/x11_errors.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

int seenRequest = 0;

int Record(Display*, XErrorEvent* error) {
    seenRequest = error->request_code;
    return 0;
}

// An error the game never lets pass: mapping a window that has come and gone.
void ExpectOtherErrorsReachTheHandlerBefore(Display* display) {
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    seenRequest = 0;
    XMapWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(seenRequest, X_MapWindow) << "another error did not reach the handler in place before";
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

    ExpectOtherErrorsReachTheHandlerBefore(display);
    XSetErrorHandler(before);
    XCloseDisplay(display);
}

TEST(X11ErrorsTest, AWatchedWindowDestroyedFromOutsideAsksToCloseAndOtherErrorsReachTheHandlerBefore) {
    XSetErrorHandler(&Record);
    sdl::PassLateX11Wakeups();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("watched", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl::WatchX11Window(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    // What a game does next with its window: a caption, a picture, a look at its events.
    seenRequest = 0;
    SDL_SetWindowTitle(window, "still there?");
    if (SDL_GetWindowSurface(window)) SDL_UpdateWindowSurface(window);
    XSync(info.info.x11.display, False);
    bool closeAsked = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) closeAsked = closeAsked || e.type == SDL_QUIT;
    EXPECT_TRUE(closeAsked) << "the destruction did not ask the game to close";
    EXPECT_TRUE(sdl::WindowDestroyedFromOutside());
    EXPECT_EQ(seenRequest, 0) << "an error about the destroyed window reached the handler";

    ExpectOtherErrorsReachTheHandlerBefore(other);
    // SDL would wait for ever letting go of the window: the process's end takes it.
    XCloseDisplay(other);
}

// The real game, its window destroyed by another program on each kind of screen: it ends
// as a close does, with status 0 and no X error.
struct Screen {
    const char* name;
    std::function<void(X11Driver::Display&, Window)> reach;  // from the title, with the game focused
    const char* destroyed;                                     // the caption of the window destroyed
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

constexpr const char* kCaption = "ZANDORAX Ver" ZANDORAX_VERSION;

class DestroyedWindowTest : public ::testing::TestWithParam<Screen> {};

TEST_P(DestroyedWindowTest, EndsTheGameWithStatusZero) {
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({ZX_GAME_EXE}, {"SDL_AUDIODRIVER=dummy"}));
    const Window w = x.Find(kCaption, 20000);
    ASSERT_NE(w, 0u) << game.Stderr();
    x.Focus(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GetParam().reach(x, w);
    const Window target = x.Find(GetParam().destroyed, 5000);
    ASSERT_NE(target, 0u) << "no window '" << GetParam().destroyed << "'; stderr: " << game.Stderr();
    x.Destroy(target);
    const auto status = game.WaitExit(10000);
    ASSERT_TRUE(status.has_value()) << "the game lives on without its window";
    EXPECT_EQ(*status, 0) << game.Stderr();
    EXPECT_EQ(game.Stderr().find("X Error"), std::string::npos) << game.Stderr();
}

// The share of the window's pixels that are not black, in percent.
int LitPercent(X11Driver::Display& x, Window w) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = x.Grab(w, width, height);
    size_t lit = 0;
    for (uint32_t p : pixels) lit += p != 0;
    return pixels.empty() ? -1 : int(lit * 100 / pixels.size());
}

// Play has begun once the story (text on black) has given way to the area's backdrop and
// READY has passed.
void StartPlaying(X11Driver::Display& x, Window w) {
    X11Driver::Run("xdotool key space");
    auto await = [&](const std::function<bool(int)>& seen) {
        for (int waited = 0; waited < 60000 && !seen(LitPercent(x, w)); waited += 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    await([](int lit) { return lit >= 0 && lit < 10; });
    await([](int lit) { return lit > 50; });
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
}

void OpenAreaSelect(X11Driver::Display&, Window) {
    X11Driver::Run("xdotool keydown shift keydown Left; sleep 0.3; xdotool keyup Left keyup shift");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DestroyedWindowTest,
    ::testing::Values(Screen{"Title", [](X11Driver::Display&, Window) {}, kCaption},
                      Screen{"Play", &StartPlaying, kCaption},
                      Screen{"GameBehindTheDialog", &OpenAreaSelect, kCaption},
                      Screen{"Dialog", &OpenAreaSelect, "AREA SELECT"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
