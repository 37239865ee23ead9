#pragma once
// Reading sources and writing the data files of the tunes and effects; failures are
// printed on stderr with the path and the reason.
#include <cstdint>
#include <string>
#include <vector>

namespace Tunes {
bool LoadText(const std::string& path, std::string& text);
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
}
