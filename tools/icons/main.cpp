// zandorax-icons OUTDIR: writes the game's icon in the sizes a desktop's hicolor theme asks
// for, as OUTDIR/NxN/apps/zandorax.png, from the built-in art.
// zandorax-icons --web OUTDIR: the web page's icons, OUTDIR/icon-N.png, on the page's black
// (a phone's home screen puts a transparent icon on a ground of its own choosing).
// zandorax-icons --ico FILE: the Windows program's icon, every size Explorer and the taskbar
// ask for (16 to 256) as PNG images in one .ico file, which windres puts into the program.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/pictures/icon.h"

namespace {

bool Save(M_Function::Image& icon, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                        icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "zandorax-icons: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// The icon as PNG bytes; empty if SDL_image cannot write it.
std::vector<uint8_t> PngBytes(M_Function::Image& icon) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    // Room for the pixels stored raw and then some: deflate never grows data by much.
    std::vector<uint8_t> bytes(size_t(icon.width) * size_t(icon.height) * 5 + 65536);
    SDL_RWops* rw = s ? SDL_RWFromMem(bytes.data(), int(bytes.size())) : nullptr;
    const bool ok = rw && IMG_SavePNG_RW(s, rw, 0) == 0;
    bytes.resize(ok ? size_t(SDL_RWtell(rw)) : 0);
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// Little-endian, as the .ico's fields are.
void Put(std::string& out, size_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i) & 0xff);
}

// An .ico: a directory of the images, then each image's PNG (Windows reads PNG icons since Vista).
bool SaveIco(const std::string& path) {
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    std::vector<std::vector<uint8_t>> pngs;
    for (int size : sizes) {
        M_Function::Image icon = Module1::ShipIcon(size);
        pngs.push_back(PngBytes(icon));
        if (pngs.back().empty()) {
            std::fprintf(stderr, "zandorax-icons: cannot draw the %d-pixel icon: %s\n", size, SDL_GetError());
            return false;
        }
    }
    std::string out;
    Put(out, 0, 2);  // reserved
    Put(out, 1, 2);  // an icon, not a cursor
    Put(out, pngs.size(), 2);
    size_t offset = 6 + 16 * pngs.size();
    for (size_t i = 0; i < pngs.size(); ++i) {
        const size_t side = sizes[i] == 256 ? 0 : size_t(sizes[i]);  // 0 stands for 256
        Put(out, side, 1);
        Put(out, side, 1);
        Put(out, 0, 2);   // no palette, reserved
        Put(out, 1, 2);   // planes
        Put(out, 32, 2);  // bits per pixel
        Put(out, pngs[i].size(), 4);
        Put(out, offset, 4);
        offset += pngs[i].size();
    }
    for (const auto& png : pngs) out.append(png.begin(), png.end());
    std::ofstream file(path, std::ios::binary);
    file << out;
    if (!file.flush()) std::fprintf(stderr, "zandorax-icons: cannot write %s\n", path.c_str());
    return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
    const bool web = argc == 3 && std::strcmp(argv[1], "--web") == 0;
    if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) return SaveIco(argv[2]) ? 0 : 1;
    if (argc != 2 && !web) {
        std::fprintf(stderr,
                     "usage: zandorax-icons OUTDIR | zandorax-icons --web OUTDIR | zandorax-icons --ico FILE\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[argc - 1];
    std::error_code ec;
    if (web) {
        fs::create_directories(out, ec);
        for (int size : {32, 180, 192, 512}) {
            M_Function::Image icon = Module1::ShipIcon(size);
            for (uint32_t& p : icon.pixels)
                if ((p >> 24) == 0) p = 0xff000000u;
            if (!Save(icon, (out / ("icon-" + std::to_string(size) + ".png")).string())) return 1;
        }
        return 0;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        M_Function::Image icon = Module1::ShipIcon(size);
        const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir, ec);
        if (!Save(icon, (dir / "zandorax.png").string())) return 1;
    }
    return 0;
}
