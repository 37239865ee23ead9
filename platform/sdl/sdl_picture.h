#pragma once
// Pictures through SDL_image, in the game's pixel format: the host decodes backdrops with
// it, and the tools that write PNGs for review and for the README share it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace M_Function {

// Decodes a picture held in memory (any format SDL_image reads) to 0x00RRGGBB pixels.
bool DecodePicture(const std::vector<uint8_t>& bytes, Image& out, std::string& error);

// Reads and decodes a picture file.
bool ReadPicture(const std::string& path, Image& out, std::string& error);

// Writes a PNG with each pixel enlarged to a zoom x zoom block.
bool WritePng(const Image& image, int zoom, const std::string& path, std::string& error);

}  // namespace M_Function
