// Whole files in and out, with the reason on stderr when one fails.
#include "tools/assets/tunes_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Tunes {

// Reads the whole file in binary mode, so line endings stay as written. On failure text is left
// untouched and errno's message is printed.
bool LoadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zandorax-assets: cannot read %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Creates or truncates path and writes every byte. The stream is checked only after close, so a
// failure while flushing is caught too.
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "zandorax-assets: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace Tunes
