#pragma once
// Picture files for the tools that read them for review and write PNGs for the README:
// decoded by the build's decoder (decode_picture.h), written through SDL_image.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/picture/decode_picture.h"

namespace Tools {

// Reads and decodes a picture file.
bool ReadPicture(const std::string& path, M_Function::Image& out, std::string& error);

// Writes a PNG with each pixel enlarged to a zoom x zoom block.
bool WritePng(const M_Function::Image& image, int zoom, const std::string& path, std::string& error);

}  // namespace Tools
