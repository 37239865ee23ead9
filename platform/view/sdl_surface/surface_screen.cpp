// Drawing in software into the window's pixels.
#include "platform/view/sdl_surface/surface_screen.h"

#include <algorithm>

#include "platform/view/fill_rule.h"

namespace view {

namespace {

// A copy of the pixels, and whether they differ from it; the copy is then brought up to date.
bool Keep(std::vector<uint32_t>& kept, const uint32_t* pixels, size_t count) {
    // An empty note is the same as an empty copy without reading its pixels, which may then be
    // null; any other mismatch replaces the copy, so the next call compares against what is now
    // drawn.
    const bool same = kept.size() == count && (count == 0 || std::equal(kept.begin(), kept.end(), pixels));
    if (!same) kept.assign(pixels, pixels + count);
    return same;
}

}  // namespace

// True when there is nothing to draw or everything drawn was sent; false when SDL fails to give,
// lock, convert or update the window's pixels.
bool SurfaceScreen::Show(Picture picture, Picture note, bool whole) {
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return true;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    // A new surface (the window was resized, or went fullscreen) has bars to draw.
    whole = whole || surface != surface_ || surface->w != width_ || surface->h != height_;
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    // The fill is centred. For example, a window of 800x600 with a fill of 640x480 puts shown_ at
    // (80, 60), leaving 80-pixel bars at the sides and 60-pixel bars above and below.
    const Fill fill = FillArea(width_, height_, picture.width, picture.height);
    shown_ = {(width_ - fill.width) / 2, (height_ - fill.height) / 2, fill.width, fill.height};
    scale_.Prepare(picture.width, picture.height, fill);

    // Our pixels are 0x00RRGGBB; a window of another layout gets them converted.
    const Uint32 format = surface->format->format;
    // Both layouts keep red, green and blue in the low 24 bits of a 32-bit word, so the scaler's
    // words can be written into the window as they are.
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    // Only the picture's rows that changed since the window last showed it, under the same note.
    const size_t pictureSize = size_t(picture.width) * size_t(picture.height);
    // Only the size is checked here; the row comparison below finds which rows actually differ.
    const bool samePicture = lastPicture_.size() == pictureSize;
    // The width is compared too, because the same pixel count in another shape (10x4 against 20x2)
    // is a different note.
    const bool sameNote = Keep(lastNote_, note.pixels, note.pixels ? size_t(note.width) * size_t(note.height) : 0) &&
                          lastNoteWidth_ == note.width;
    lastNoteWidth_ = note.width;
    // Row-by-row drawing needs the window to already hold this picture's size and note, written
    // directly, and no request to redraw everything.
    const bool onlyChanges = !whole && direct && samePicture && sameNote;
    if (onlyChanges) {
        changed_.assign(size_t(picture.height), 0);
        bool any = false;
        for (int y = 0; y < picture.height; ++y) {
            const size_t at = size_t(y) * size_t(picture.width);
            if (std::equal(picture.pixels + at, picture.pixels + at + size_t(picture.width), lastPicture_.data() + at))
                continue;
            changed_[size_t(y)] = 1;
            // Each changed row is copied as it is found, so lastPicture_ always matches what the
            // window will show.
            std::copy_n(picture.pixels + at, picture.width, lastPicture_.data() + at);
            any = true;
        }
        // Nothing changed: nothing is drawn and nothing is sent.
        if (!any) return true;
    } else {
        lastPicture_.assign(picture.pixels, picture.pixels + pictureSize);
    }

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    PixelRows out;
    if (direct) {
        // The pitch is in bytes, so a quarter of it is the number of 32-bit pixels per row.
        out = {
            static_cast<uint32_t*>(surface->pixels) + size_t(shown_.y) * size_t(surface->pitch / 4) + size_t(shown_.x),
            surface->pitch / 4};
    } else {
        // The staging rows are packed tightly, shown_.w pixels apart, and converted into the
        // window below.
        staging_.resize(size_t(shown_.w) * size_t(shown_.h));
        out = {staging_.data(), shown_.w};
    }
    scale_.Draw(picture.pixels, out, onlyChanges ? &changed_ : nullptr);
    if (note.pixels && note.width > 0 && note.height > 0) {
        // Within the picture, so that sending the picture's rectangle sends the note too.
        const Rect at = NotePlace(shown_, picture.width, picture.height, note.width, note.height);
        // Only the part of the note inside shown_ is written, so a note wider than the picture
        // cannot run into the bars.
        const Rect seen = Visible(at, shown_);
        if (seen.w > 0 && seen.h > 0)
            StretchNearest(
                note.pixels, note.width, note.height,
                {out.data + size_t(at.y - shown_.y) * size_t(out.pitch) + size_t(at.x - shown_.x), out.pitch}, at.w,
                at.h, seen.w, seen.h);
    }
    bool ok = true;
    if (!direct) {
        auto* to = static_cast<uint8_t*>(surface->pixels) + size_t(shown_.y) * size_t(surface->pitch) +
                   size_t(shown_.x) * size_t(surface->format->BytesPerPixel);
        // The source pitch is shown_.w * 4 bytes, matching the packed staging rows.
        ok = SDL_ConvertPixels(shown_.w, shown_.h, SDL_PIXELFORMAT_RGB888, staging_.data(), shown_.w * 4, format, to,
                               surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!ok) return false;
    // After a whole redraw, the entire window goes out, bars included.
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    // The rows drawn, as few rectangles as is reasonable: a short gap is sent rather than split.
    std::vector<SDL_Rect> rects;
    if (onlyChanges) {
        scale_.ShownRows(changed_, spans_);
        for (const auto& [first, end] : spans_) {
            // A gap of fewer than 16 rows joins two spans. For example, shown rows [10,20) and
            // [30,40) become one rectangle of rows 10 to 40, while [10,20) and [40,50) stay apart.
            if (!rects.empty() && first - (rects.back().y - shown_.y + rects.back().h) < 16)
                rects.back().h = shown_.y + end - rects.back().y;
            else
                rects.push_back({shown_.x, shown_.y + first, shown_.w, end - first});
        }
    } else {
        // A full redraw of the picture without bars sends only the picture's rectangle.
        rects.push_back({shown_.x, shown_.y, shown_.w, shown_.h});
    }
    return SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0;
}

bool SurfaceScreen::Capture(Picture picture, Picture note, std::vector<uint32_t>& pixels, int& width, int& height) {
    // Drawing everything first makes the window hold bars, picture and note before it is read
    // back.
    if (!Show(picture, note, true) || !surface_) return false;
    width = surface_->w;
    height = surface_->h;
    pixels.resize(size_t(width) * size_t(height));
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    const bool ok = SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels, surface_->pitch,
                                      SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    // RGB888's top byte carries no colour, so it is cleared to match the 0x00RRGGBB pictures.
    for (uint32_t& p : pixels) p &= 0xffffffu;
    return ok;
}

}  // namespace view
