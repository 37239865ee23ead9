#pragma once
// Asking the program to end from outside, besides the window's close box. SDL turns SIGINT
// and SIGTERM into a quit event, which ends the game as the close box does (a recording is
// written whole); these add the other usual requests, and keep a message box, which waits
// outside SDL's events, from outliving them.

namespace sdl {

// SIGHUP (the terminal that started the game closed) and SIGQUIT end the game as SIGTERM
// does, unless the program was started with them ignored (nohup). On Windows, the end of the
// session, which Windows carries out as soon as the windows have answered it, so endNow is
// called there and must end the program before it returns, as the close box does; and a
// console the program was handed is let go, so that closing it leaves the game playing, as
// closing a terminal leaves a Windows game. Call after SDL_Init.
void TakeEndRequests(void (*endNow)());

// Before a message box that waits outside SDL's events: an end request then ends the program
// at once, and the box with it, even where SDL shows it from a process of its own.
void EndRequestsEndTheBox();

}  // namespace sdl
