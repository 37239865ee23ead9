#pragma once
// How the desktop host meets X errors, kept apart so that Xlib's names stay out of the rest.

namespace sdl {

// SDL ends an event wait by sending an event to the game's window over a second X
// connection. That request may reach the server just after the window is gone, as the game
// closes; Xlib's default handler would then end the program with status 1 and a frightening
// message. Nothing was lost, so only that error is let pass (behaviour.md [late-wakeup]);
// every other error goes to the handler that was in place. Call it before SDL_Init.
void PassLateX11Wakeups();

}  // namespace sdl
