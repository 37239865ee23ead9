// The area-select dialog on the SDL host: the panel of input_dialog.h in a small modal
// window of its own, or over the game's picture when the game fills the screen (a second
// window would sit behind it). While it is open the game window still repaints, its
// timer still ticks and its close box still ends the program.
#include "platform/sdl/sdl_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/dialog/input_dialog.h"
#include "platform/input/pad_map.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/x11_errors.h"

namespace sdl {

using namespace dialog::DialogLayout;

bool DialogWindow::Show(const std::string& title, SDL_Window* owner, int factor) {
    factor = std::max(1, factor);
    if (!window_) {
        // The window manager learns it is a dialog as the window is made: no maximise box,
        // kept over the game (behaviour.md [dialog-window]).
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * factor,
                                   kHeight * factor, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, nullptr);
        if (!window_) return false;
        WatchX11Window(window_);
        factor_ = factor;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth,
                                         kHeight);
        if (!texture_) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    if (factor != factor_) {
        SDL_SetWindowSize(window_, kWidth * factor, kHeight * factor);
        factor_ = factor;
    }
    SDL_SetWindowTitle(window_, title.c_str());
    if (owner) {
        int ox = 0, oy = 0, ow = 0, oh = 0;
        SDL_GetWindowPosition(owner, &ox, &oy);
        SDL_GetWindowSize(owner, &ow, &oh);
        SDL_SetWindowPosition(window_, ox + (ow - kWidth * factor) / 2, oy + (oh - kHeight * factor) / 2);
    }
    SDL_ShowWindow(window_);
    if (owner) SDL_SetWindowModalFor(window_, owner);
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    return true;
}

void DialogWindow::Hide() {
    if (window_) SDL_HideWindow(window_);
}

void DialogWindow::Present(const M_Function::Image& image) {
    SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void DialogWindow::Destroy() { DestroyWindow(window_, renderer_, {&texture_}); }

namespace {

bool DialogKeyOf(const SDL_Keysym& k, dialog::DialogKey& key) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: key = dialog::DialogKey::Ok; return true;
        case SDLK_ESCAPE: key = dialog::DialogKey::Cancel; return true;
        case SDLK_BACKSPACE: key = dialog::DialogKey::Backspace; return true;
        case SDLK_DELETE: key = dialog::DialogKey::Delete; return true;
        case SDLK_LEFT: key = dialog::DialogKey::Left; return true;
        case SDLK_RIGHT: key = dialog::DialogKey::Right; return true;
        case SDLK_HOME: key = dialog::DialogKey::Home; return true;
        case SDLK_END: key = dialog::DialogKey::End; return true;
        case SDLK_a: key = dialog::DialogKey::SelectAll; return ctrl;
        default: return false;
    }
}

// Copy, cut and paste through the desktop's clipboard.
void ClipboardKey(const SDL_Keysym& k, dialog::InputDialog& dialog) {
    if (!(k.mod & KMOD_CTRL)) return;
    dialog::AnswerField& field = dialog.Field();
    if ((k.sym == SDLK_c || k.sym == SDLK_x) && field.HasSelection()) {
        SDL_SetClipboardText(field.Selected().c_str());
        if (k.sym == SDLK_x) dialog.Key(dialog::DialogKey::Delete);
    } else if (k.sym == SDLK_v) {
        if (char* clip = SDL_GetClipboardText()) {
            dialog.Type(clip);
            SDL_free(clip);
        }
    }
}

}  // namespace

std::string SdlHost::InputBox(const std::string& prompt, const std::string& title, const std::string& def) {
    dialog::InputDialog dialog(prompt, def, Font());
    const bool over = Fullscreen();
    Uint32 dialogId = 0;
    if (!over) {
        if (!dialogWindow_) dialogWindow_ = std::make_unique<DialogWindow>();
        if (!dialogWindow_->Show(title, window_, WindowFactor())) {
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
    // However the dialog ends (the game window's close box ends it by an exception on the
    // scripted paths of the tests), the game gets its window and keyboard back.
    struct Restore {
        SdlHost& host;
        bool over, textInputWasOn;
        ~Restore() {
            if (over) {
                host.dialogOver_ = false;
                if (host.Fullscreen()) SDL_ShowCursor(SDL_DISABLE);
            } else {
                host.dialogWindow_->Hide();
            }
            host.Show(host.picture_);
            if (!textInputWasOn) SDL_StopTextInput();
            // Keys typed into the dialog were meant for it: the game's next poll must not see them.
            host.keys_.ForgetPresses();
            if (host.window_) {
                SDL_RaiseWindow(host.window_);
                SDL_SetWindowInputFocus(host.window_);
            }
        }
    } restore{*this, over, textInputWasOn};

    M_Function::Image picture;
    if (!over) {
        picture.width = kWidth;
        picture.height = kHeight;
        picture.pixels.assign(size_t(kWidth) * kHeight, 0);
    }
    bool exposed = false;
    auto show = [&] {
        if (over) {
            dialog.DrawOver(picture_, picture);  // the game's picture stays untouched underneath
            Show(picture);
        } else {
            dialog.Draw(picture, 0, 0);
            dialogWindow_->Present(picture);
        }
    };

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
            case SDL_KEYDOWN: {
                if (e.key.windowID != inputId) break;
                if (over && HandleWindowKey(e.key)) break;
                dialog::DialogKey key;
                if (DialogKeyOf(e.key.keysym, key)) {
                    dialog.Key(key, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                } else {
                    ClipboardKey(e.key.keysym, dialog);
                }
                break;
            }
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
                if (e.cbutton.button < input::kPadButtons && input::PadDialogKey(input::PadButton(e.cbutton.button), key)) dialog.Key(key);
                break;
            }
            default: HandleEvent(e); break;  // a pad plugged in or out
        }
    };

    while (dialog.Outcome() == dialog::DialogOutcome::Open) {
        if (dialog.Dirty() || exposed || pictureNew_) {
            show();
            exposed = pictureNew_ = false;
        }
        // Sleep until an event, the caret's next blink or the game's next timer tick.
        const double sleep = std::max(0.0, std::min(dialog.NextBlink() - NowMs(), MsUntilTick()));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(std::ceil(std::min(sleep, 1000.0))))) {
            handle(e);
            while (dialog.Outcome() == dialog::DialogOutcome::Open && SDL_PollEvent(&e)) handle(e);
        }
        if (over) {
            RunDueTimer();
        } else {
            ServiceGameWindow();
        }
        dialog.Tick(NowMs());
    }

    return dialog.Outcome() == dialog::DialogOutcome::Ok ? dialog.Field().Text() : std::string();
}

}  // namespace sdl
