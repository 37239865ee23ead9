#pragma once
// The picture drawn in software straight into the window's own pixels: one pass from the
// picture to the screen, and only what changed sent to the display: the rows a changed
// picture row shows (the bars are drawn when the size changes). The way to draw wherever there is no graphics card.
// Wants SDL_HINT_FRAMEBUFFER_ACCELERATION "0", as the host sets it; otherwise SDL puts a renderer of its own behind the
// window's pixels.
#include <SDL.h>

#include <vector>

#include "platform/view/screen.h"
#include "platform/view/sharp_scale.h"

namespace view {

class SurfaceScreen : public Screen {
public:
    explicit SurfaceScreen(SDL_Window* window) : window_(window) {}
    bool Show(Picture picture, Picture note, bool whole) override;
    bool Capture(Picture picture, Picture note, std::vector<uint32_t>& pixels, int& width, int& height) override;
    Rect Shown() const override { return shown_; }
    std::string Name() const override { return "software"; }

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's pixels as last drawn into
    int width_ = 0, height_ = 0;
    Rect shown_;
    SharpScale scale_;
    std::vector<uint32_t> staging_;  // for a window whose pixels are not 0x00RRGGBB
    // What the window's pixels show, to draw only the picture rows that changed.
    std::vector<uint32_t> lastPicture_, lastNote_;
    int lastNoteWidth_ = 0;
    std::vector<uint8_t> changed_;
    std::vector<std::pair<int, int>> spans_;
};

}  // namespace view
