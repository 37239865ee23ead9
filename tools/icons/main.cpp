// zandorax-icons OUTDIR: writes the game's icon in the sizes a desktop's hicolor theme asks
// for, as OUTDIR/NxN/apps/zandorax.png, from the built-in art.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/pictures/icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandorax-icons OUTDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        M_Function::Image icon = Module1::ShipIcon(size);
        const fs::path dir = fs::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        const std::string path = (dir / "zandorax.png").string();
        if (!s || IMG_SavePNG(s, path.c_str()) != 0) {
            std::fprintf(stderr, "zandorax-icons: cannot write %s: %s\n", path.c_str(), SDL_GetError());
            return 1;
        }
        SDL_FreeSurface(s);
    }
    return 0;
}
