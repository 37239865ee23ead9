#pragma once
// How the desktop host meets X errors, kept apart so that Xlib's names stay out of the rest.

struct SDL_Window;

namespace sdl {

// SDL ends an event wait by sending an event to the game's window over a second X
// connection. That request may reach the server just after the window is gone, as the game
// closes; Xlib's default handler would then end the program with status 1 and a frightening
// message. Nothing was lost, so only that error is let pass (behaviour.md [late-wakeup]);
// every other error goes to the handler that was in place. Call it before SDL_Init.
void PassLateX11Wakeups();

// Another program may destroy one of our windows outright (xdotool windowclose does, where a
// window manager's close box asks). SDL goes on using it and Xlib would end the program on
// the first error. Watched windows' "no such window" errors are let pass instead, and their
// destruction, or the first such error, asks the game to close, as the close box does
// (behaviour.md [destroyed-window]). Call it for each window as it is made. It takes SDL's
// event filter, which holds back the X events SDL then hands over.
void WatchX11Window(SDL_Window* window);

// A watched window was destroyed from outside. SDL cannot let go of such a window: its
// destruction first hides it and waits for ever to see it unmapped. The program then ends
// without tearing its windows down; the X server takes them with the connection.
bool WindowDestroyedFromOutside();

}  // namespace sdl
