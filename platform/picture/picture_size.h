#pragma once
// A picture's size from its header, without decoding it: JPEG, PNG, GIF and BMP. A host
// weighs a picture by it before handing the bytes to a decoder.
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// False (and a reason) for anything else or a header that does not hold together.
bool PictureSize(const std::vector<uint8_t>& bytes, int& width, int& height, std::string& error);

}  // namespace picture
