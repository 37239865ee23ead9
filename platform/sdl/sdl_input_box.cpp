// The area select on the SDL host: where the panel shows (a small modal window of its own,
// or over the game's picture when the game fills the screen) and which events reach it.
// While it is open the game window still repaints, its timer still ticks and its close box
// still ends the program. The loop itself is the dialog's session.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/dialog/dialog_session.h"
#include "platform/dialog/input_dialog.h"
#include "platform/dialog/sdl/sdl_dialog.h"
#include "platform/input/pad_map.h"
#include "platform/sdl/base/x11_errors.h"
#include "platform/sdl/sdl_host.h"

namespace sdl {

using namespace dialog::DialogLayout;

std::string SdlHost::InputBox(const std::string& prompt, const std::string& title, const std::string& def) {
    dialog::InputDialog dialog(prompt, def, Font());
    const bool over = Fullscreen();
    Uint32 dialogId = 0;
    if (!over) {
        if (!dialogWindow_) dialogWindow_ = std::make_unique<dialog::DialogWindow>();
        if (!dialogWindow_->Show(title, window_, WindowFactor(), &WatchX11Window)) {
            std::fprintf(stderr, "zandorax: the %s dialog cannot open (%s); taking it as cancelled\n", title.c_str(),
                         SDL_GetError());
            dialogWindow_->Hide();
            return "";
        }
        dialogId = dialogWindow_->Id();
    } else {
        SDL_ShowCursor(SDL_ENABLE);
        dialogOver_ = true;
    }
    const Uint32 gameId = window_ ? SDL_GetWindowID(window_) : 0;
    const Uint32 inputId = over ? gameId : dialogId;
    // Over the game's picture the panel sits in its middle; in its own window it is scaled
    // by the game's factor.
    const dialog::DialogBox centred = CentredIn(picture_.width, picture_.height);
    const int left = over ? centred.x : 0, top = over ? centred.y : 0;
    const int factor = over ? 1 : WindowFactor();
    // A pointer's place in the panel's own pixels.
    auto inPanel = [&](int x, int y) {
        const SDL_Point p = over ? ToPicture(x, y) : SDL_Point{x / factor, y / factor};
        return SDL_Point{p.x - left, p.y - top};
    };
    const bool textInputWasOn = SDL_IsTextInputActive();
    SDL_StartTextInput();

    M_Function::Image picture;
    if (!over) {
        picture.width = kWidth;
        picture.height = kHeight;
        picture.pixels.assign(size_t(kWidth) * kHeight, 0);
    }
    bool exposed = false;

    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: HandleEvent(e); break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID == dialogId && !over) {
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) dialog.Key(dialog::DialogKey::Cancel);
                    if (e.window.event == SDL_WINDOWEVENT_LEAVE) dialog.PointerLeft();
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
                } else if (over && e.window.windowID == gameId && e.window.event != SDL_WINDOWEVENT_CLOSE) {
                    exposed = true;
                } else {
                    HandleEvent(e);
                }
                break;
            // Modal: keys and clicks meant for any other window go nowhere.
            case SDL_KEYDOWN:
                if (e.key.windowID != inputId) break;
                if (over && HandleWindowKey(e.key)) break;
                dialog::KeyDown(e.key.keysym, dialog);
                break;
            case SDL_TEXTINPUT:
                if (e.text.windowID == inputId) dialog.Type(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.windowID == inputId && e.button.button == SDL_BUTTON_LEFT) {
                    const SDL_Point p = inPanel(e.button.x, e.button.y);
                    dialog.PointerDown(p.x, p.y, e.button.clicks, (SDL_GetModState() & KMOD_SHIFT) != 0);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.windowID == inputId) {
                    const SDL_Point p = inPanel(e.motion.x, e.motion.y);
                    dialog.PointerMove(p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.windowID == inputId && e.button.button == SDL_BUTTON_LEFT) {
                    const SDL_Point p = inPanel(e.button.x, e.button.y);
                    dialog.PointerUp(p.x, p.y);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                dialog::DialogKey key;
                if (e.cbutton.button < input::kPadButtons &&
                    input::PadDialogKey(input::PadButton(e.cbutton.button), key))
                    dialog.Key(key);
                break;
            }
            default: HandleEvent(e); break;  // a pad plugged in or out
        }
    };

    dialog::SessionHooks hooks;
    hooks.now = [&] { return NowMs(); };
    hooks.show = [&] {
        if (over) {
            dialog.DrawOver(picture_, picture);  // the game's picture stays untouched underneath
            Show(picture);
        } else {
            dialog.Draw(picture, 0, 0);
            dialogWindow_->Present(picture);
        }
    };
    hooks.stale = [&] {
        const bool stale = exposed || pictureNew_;
        exposed = pictureNew_ = false;
        return stale;
    };
    hooks.wakeWithin = [&] { return MsUntilTick(); };
    hooks.sleep = [&](double ms) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(std::ceil(std::min(ms, 1000.0))))) {
            handle(e);
            while (dialog.Outcome() == dialog::DialogOutcome::Open && SDL_PollEvent(&e)) handle(e);
        }
    };
    hooks.pump = [&] {
        if (over) {
            RunDueTimer();
        } else {
            ServiceGameWindow();
        }
    };
    hooks.restore = [&] {
        if (over) {
            dialogOver_ = false;
            if (Fullscreen()) SDL_ShowCursor(SDL_DISABLE);
        } else {
            dialogWindow_->Hide();
        }
        Show(picture_);
        if (!textInputWasOn) SDL_StopTextInput();
        // Keys typed into the dialog were meant for it: the game's next poll must not see them.
        keys_.ForgetPresses();
        if (window_) {
            SDL_RaiseWindow(window_);
            SDL_SetWindowInputFocus(window_);
        }
    };
    return dialog::RunSession(dialog, hooks);
}

}  // namespace sdl
