// zandorax-icons OUTDIR: writes the game's icon in the sizes a desktop's hicolor theme asks
// for, as OUTDIR/NxN/apps/zandorax.png, from the built-in art.
// zandorax-icons --web OUTDIR: the web page's icons, OUTDIR/icon-N.png, on the page's black
// (a phone's home screen puts a transparent icon on a ground of its own choosing).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    const bool web = argc == 3 && std::strcmp(argv[1], "--web") == 0;
    if (argc != 2 && !web) {
        std::fprintf(stderr, "usage: zandorax-icons OUTDIR | zandorax-icons --web OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[argc - 1];
    std::error_code ec;
    if (web) {
        fs::create_directories(out, ec);
        for (int size : {32, 192, 512}) {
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
