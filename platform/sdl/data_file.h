#pragma once
// Reading the game's data files defensively: data/ is the player's folder, and anything may
// stand there under a file's name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sdl {

// True for a regular file (or a link to one). A FIFO or a device would block the open or
// the read for ever, with the game unable even to handle its close box.
bool IsRegularFile(const std::string& path);

// The whole file, if it is a regular file of at most maxBytes; else false and a reason.
bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// A picture's size from its header, without decoding it: JPEG, PNG, GIF and BMP. False
// (and a reason) for anything else or a header that does not hold together.
bool PictureSize(const std::vector<uint8_t>& bytes, int& width, int& height, std::string& error);

}  // namespace sdl
