// The area select on SDL: the panel of input_dialog.h in a small modal window of its own
// (the host puts it over the game's picture instead when the game fills the screen, where a
// second window would sit behind it), and SDL's keys read as the panel's.
#include "platform/dialog/sdl/sdl_dialog.h"

#include <algorithm>

#include "platform/sdl/base/sdl_window.h"

namespace dialog {

using namespace DialogLayout;

bool DialogWindow::Show(const std::string& title, SDL_Window* owner, int factor, void (*made)(SDL_Window*)) {
    factor = std::max(1, factor);
    if (!window_) {
        // The window manager learns it is a dialog as the window is made: no maximise box,
        // kept over the game (behaviour.md [dialog-window]).
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * factor,
                                   kHeight * factor, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, nullptr);
        if (!window_) return false;
        made(window_);
        factor_ = factor;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_)
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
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

void DialogWindow::Destroy() { sdl::DestroyWindow(window_, renderer_, {&texture_}); }

namespace {

bool DialogKeyOf(const SDL_Keysym& k, DialogKey& key) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: key = DialogKey::Ok; return true;
        case SDLK_ESCAPE: key = DialogKey::Cancel; return true;
        case SDLK_BACKSPACE: key = DialogKey::Backspace; return true;
        case SDLK_DELETE: key = DialogKey::Delete; return true;
        case SDLK_LEFT: key = DialogKey::Left; return true;
        case SDLK_RIGHT: key = DialogKey::Right; return true;
        case SDLK_HOME: key = DialogKey::Home; return true;
        case SDLK_END: key = DialogKey::End; return true;
        case SDLK_a: key = DialogKey::SelectAll; return ctrl;
        default: return false;
    }
}

// Copy, cut and paste through the desktop's clipboard.
void ClipboardKey(const SDL_Keysym& k, InputDialog& dialog) {
    if (!(k.mod & KMOD_CTRL)) return;
    AnswerField& field = dialog.Field();
    if ((k.sym == SDLK_c || k.sym == SDLK_x) && field.HasSelection()) {
        SDL_SetClipboardText(field.Selected().c_str());
        if (k.sym == SDLK_x) dialog.Key(DialogKey::Delete);
    } else if (k.sym == SDLK_v) {
        if (char* clip = SDL_GetClipboardText()) {
            dialog.Type(clip);
            SDL_free(clip);
        }
    }
}

}  // namespace

void KeyDown(const SDL_Keysym& key, InputDialog& dialog) {
    DialogKey editing;
    if (DialogKeyOf(key, editing)) {
        dialog.Key(editing, (key.mod & KMOD_SHIFT) != 0);
    } else {
        ClipboardKey(key, dialog);
    }
}

}  // namespace dialog
