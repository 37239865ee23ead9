#pragma once
// Decoding a picture held in memory to the game's pixels. Two decoders, chosen when the
// program is configured: SDL_image (sdl_image/) or stb_image (stb/), which
// needs no library beside the program.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace picture {

// Any JPEG, PNG, GIF or BMP picture (the formats PictureSize reads) to 0x00RRGGBB pixels.
bool DecodePicture(const std::vector<uint8_t>& bytes, M_Function::Image& out, std::string& error);

}  // namespace picture
