// Reading a picture file with the build's decoder, writing a PNG through SDL_image.
#include "tools/common/picture_files.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/files/files.h"

namespace Tools {

bool ReadPicture(const std::string& path, M_Function::Image& out, std::string& error) {
    // Files up to 2^28 bytes (256 MiB) are read. Decoding runs only if the read succeeded, and
    // error holds the message from whichever step failed.
    constexpr size_t kLargest = size_t(1) << 28;
    std::vector<uint8_t> bytes;
    return files::ReadDataFile(path, kLargest, bytes, error) && picture::DecodePicture(bytes, out, error);
}

bool WritePng(const M_Function::Image& image, int zoom, const std::string& path, std::string& error) {
    // The surface is zoom times the image in each direction; RGB888 keeps each pixel in one 32-bit
    // word.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, image.width * zoom, image.height * zoom, 32, SDL_PIXELFORMAT_RGB888);
    if (!out) {
        error = SDL_GetError();
        return false;
    }
    for (int y = 0; y < out->h; ++y) {
        // Rows are found through pitch, since a row may be longer than w * 4 bytes.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch));
        // Each output pixel copies the source pixel at (x / zoom, y / zoom); with zoom 3, outputs
        // 0 to 2 all take source column 0.
        for (int x = 0; x < out->w; ++x) row[x] = image.pixels[size_t(y / zoom) * size_t(image.width) + size_t(x / zoom)];
    }
    const bool ok = IMG_SavePNG(out, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    // The surface is freed whether or not saving worked.
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace Tools
