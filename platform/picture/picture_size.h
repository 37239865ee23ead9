#pragma once
// A picture's size from its header, without decoding it: JPEG, PNG, GIF and BMP. A host
// weighs a picture by it before handing the bytes to a decoder.
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// False (and a reason) for anything else or a header that does not hold together.
bool PictureSize(const std::vector<uint8_t>& bytes, int& width, int& height, std::string& error);

// A picture wider or taller than this is refused before it is decoded: a huge one would take
// gigabytes and freeze the game.
constexpr int kMaxPictureSide = 2048;

// PictureSize, then false with the reason for a picture over kMaxPictureSide on either side.
bool WeighPicture(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace picture
