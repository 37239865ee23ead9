// Pictures through SDL_image (libjpeg-turbo, libpng): the desktop build's decoder.
#include "platform/picture/decode_picture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace picture {

namespace {

// Takes ownership of loaded.
bool FromSurface(SDL_Surface* loaded, M_Function::Image& out, std::string& error) {
    // A null surface means IMG_Load_RW failed, so its reason is taken before any other SDL call
    // can replace it.
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // RGB888 keeps each pixel in a 32-bit word whose top byte is unused, and the mask below clears
    // that byte. The loaded surface is freed whether or not the conversion worked.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(size_t(rgb->w) * size_t(rgb->h));
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are located through pitch, which may be wider than w words.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + size_t(y) * size_t(rgb->pitch));
        for (int x = 0; x < rgb->w; ++x) out.pixels[size_t(y) * size_t(rgb->w) + size_t(x)] = row[x] & 0x00FFFFFFu;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return true;
}

}  // namespace

bool DecodePicture(const std::vector<uint8_t>& bytes, M_Function::Image& out, std::string& error) {
    // The reader borrows the vector's bytes, and the 1 passed to IMG_Load_RW makes that call close
    // the reader.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!in) {
        error = SDL_GetError();
        return false;
    }
    return FromSurface(IMG_Load_RW(in, 1), out, error);
}

}  // namespace picture
