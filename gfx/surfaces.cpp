// The window's client image and the hidden surfaces; Main sets their sizes at start-up.
#include "gfx/surfaces.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/m_function.h"

namespace Module1 {

Surface frmMain{"frmMain"};
Surface picBack{"picBack"};
Surface PicBG{"PicBG"};
Surface picChip{"picChip"};
Surface picMask{"picMask"};
Surface picTitle{"picTitle"};

namespace {

// Data files never change while the game runs: each backdrop is decoded once and kept as
// PicBG shows it.
std::map<std::string, std::vector<uint32_t>>& KeptBackdrops() {
    static std::map<std::string, std::vector<uint32_t>> kept;
    return kept;
}

}  // namespace

void ForgetBackdrops() { KeptBackdrops().clear(); }

// A missing, odd or huge picture is a clear fatal message: behaviour.md [missing-backdrop].
void LoadBackdrop(const std::string& file) {
    const std::string path = M_Function::AssetPath(file);
    auto& kept = KeptBackdrops();
    const auto it = kept.find(path);
    if (it != kept.end() && it->second.size() == PicBG.pixels.size()) {
        PicBG.pixels = it->second;
        PicBG.changed = true;
        return;
    }
    M_Function::Image picture;
    std::string error;
    if (!M_Function::LoadPicture(path, picture, error)) {
        M_Function::Fatal("Cannot load the backdrop picture " + path + ": " + error);
    }
    std::fill(PicBG.pixels.begin(), PicBG.pixels.end(), 0u);
    const int w = std::min(picture.width, PicBG.width);
    const int h = std::min(picture.height, PicBG.height);
    for (int y = 0; y < h; ++y) {
        const auto row = picture.pixels.begin() + ptrdiff_t(y) * picture.width;
        std::copy(row, row + w, PicBG.pixels.begin() + ptrdiff_t(y) * PicBG.width);
    }
    PicBG.changed = true;
    kept[path] = PicBG.pixels;
}

}  // namespace Module1
