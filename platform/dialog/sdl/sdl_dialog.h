#pragma once
// The area select on SDL: the panel's own window (used while the game is in a window), and
// what SDL's keys mean to the panel.
#include <SDL.h>

#include <string>

#include "platform/dialog/input_dialog.h"
#include "platform/image.h"

namespace dialog {

// Made at the first question, then shown for each one and hidden after (behaviour.md
// [dialog-window]); destroyed only as
// the program ends. SDL 2.26 on X11 sends the wake-up of SDL_WaitEventTimeout through a
// second connection to the newest window, so a dialog window destroyed while the game
// plays on could receive it after it is gone, and Xlib's default handler ends the process.
class DialogWindow {
public:
    DialogWindow() = default;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
    ~DialogWindow() { Destroy(); }

    // At factor times the panel's size, centred on owner, in front of it, with the keyboard:
    // a dialog of owner's (transient for it, of the dialog type), fixed in size. made is
    // called with the window as soon as it exists (the host watches its windows).
    bool Show(const std::string& title, SDL_Window* owner, int factor, void (*made)(SDL_Window*));
    void Hide();
    void Present(const M_Function::Image& image);
    Uint32 Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    void Destroy();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int factor_ = 1;
};

// A key pressed in the panel: its editing keys, Enter and Esc, and copy, cut and paste
// through the desktop's clipboard.
void KeyDown(const SDL_Keysym& key, InputDialog& dialog);

}  // namespace dialog
