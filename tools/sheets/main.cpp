// zandorax-sheets OUTDIR [DATADIR]: writes the built-in pictures exactly as the game
// builds them (chip.png, mask.png, title.png) and contact.png for review: both sheets
// enlarged four times, the logo, and every backdrop with the sprites drawn over it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/pictures/art.h"
#include "gfx/surfaces.h"
#include "tools/common/picture_files.h"

namespace {

using Module1::Surface;
namespace fs = std::filesystem;

constexpr int kSheetZoom = 4;
constexpr int kSceneZoom = 2;
constexpr int kGap = 8;
// The backdrops are read as bg01.jpg through bg05.jpg.
constexpr int kBackdrops = 5;
constexpr uint32_t kContactGround = Module1::RGB(64, 64, 72);
constexpr uint32_t kMissingBackdrop = Module1::RGB(48, 48, 48);

// Zoom 1 writes the surface at its true size.
bool SavePng(const Surface& s, const fs::path& path) {
    std::string error;
    const bool ok = Tools::WritePng(s, 1, path.string(), error);
    if (!ok) std::fprintf(stderr, "zandorax-sheets: cannot write %s: %s\n", path.string().c_str(), error.c_str());
    return ok;
}

// The backdrop as the game shows it: 1:1 from the top left, or a dark grey field if absent.
Surface LoadBackdrop(const fs::path& path) {
    // The surface is always the size of the field; a larger picture is cropped to its top left
    // corner.
    Surface bg{"backdrop"};
    bg.Resize(Module1::kFieldWidth, Module1::kFieldHeight);
    M_Function::Image picture;
    std::string error;
    if (!Tools::ReadPicture(path.string(), picture, error)) {
        std::fprintf(stderr, "zandorax-sheets: no backdrop %s (%s), using a grey field\n", path.string().c_str(),
                     error.c_str());
        Module1::FillBox(bg, 0, 0, bg.width, bg.height, kMissingBackdrop);
    } else {
        for (int y = 0; y < std::min(bg.height, picture.height); ++y) {
            for (int x = 0; x < std::min(bg.width, picture.width); ++x) {
                bg.Pixel(x, y) = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
            }
        }
    }
    return bg;
}

// Source pixel (x / zoom, y / zoom) fills each destination pixel. Destination pixels outside dst
// are skipped, so a placement that spills over an edge is clipped.
void BlitZoomed(const Surface& src, int zoom, Surface& dst, int left, int top) {
    for (int y = 0; y < src.height * zoom; ++y) {
        for (int x = 0; x < src.width * zoom; ++x) {
            const int dx = left + x, dy = top + y;
            if (dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height) dst.Pixel(dx, dy) = src.Pixel(x / zoom, y / zoom);
        }
    }
}

void Sprite(Surface& scene, int column, int row, int x, int y) {
    using namespace Module1;
    // Copies the Art::kCell square at the given cell column and row of picChip, with picMask as
    // its mask.
    BltMasked(picChip, picMask, column * Art::kCell, row * Art::kCell, Art::kCell, Art::kCell, scene, x, y);
}

// Every guardian and bullet over the backdrop, with the ship, its shots and explosions,
// so that each sprite can be judged against each ground.
Surface Scene(const fs::path& backdrop) {
    Surface scene = LoadBackdrop(backdrop);
    // Sheet rows 1 to 13 are laid out in lines of 7, and the second line is shifted 18 right and
    // 40 down. For k = 9: i = 1 and line = 1, so x = 58, y = 70 for column 0 and y = 170 for
    // column 1.
    for (int k = 1; k <= 13; ++k) {
        const int i = (k - 1) % 7, line = (k - 1) / 7;
        Sprite(scene, 0, k, 4 + 36 * i + 18 * line, 30 + 40 * line);
        Sprite(scene, 1, k, 4 + 36 * i + 18 * line, 130 + 40 * line);
    }
    // The remaining cells come from rows 0, 2 and 6, placed below the two blocks of rows.
    Sprite(scene, 2, 0, 40, 230);
    Sprite(scene, 1, 0, 112, 220);
    Sprite(scene, 1, 0, 112, 268);
    Sprite(scene, 0, 0, 112, 316);
    Sprite(scene, 0, 2, 180, 260);
    Sprite(scene, 1, 2, 180, 220);
    Sprite(scene, 1, 6, 40, 300);
    return scene;
}

int Run(const fs::path& outDir, const fs::path& dataDir) {
    using namespace Module1;
    // The three pictures are resized to the art's dimensions before LoadBuiltInPictures fills
    // them.
    picChip.Resize(Art::kSheetWidth, Art::kSheetHeight);
    picMask.Resize(Art::kSheetWidth, Art::kSheetHeight);
    picTitle.Resize(Art::kLogoWidth, Art::kLogoHeight);
    LoadBuiltInPictures();
    // Problems are only printed; they do not change the exit status.
    for (const std::string& problem : Art::CheckSheetArt()) std::fprintf(stderr, "zandorax-sheets: %s\n", problem.c_str());

    const int sheetW = Art::kSheetWidth * kSheetZoom, sheetH = Art::kSheetHeight * kSheetZoom;
    const int sceneW = kFieldWidth * kSceneZoom, sceneH = kFieldHeight * kSceneZoom;
    // Layout: the two zoomed sheets sit side by side, then a 3-column by 2-row grid of scenes. The
    // height is whichever is taller, the sheets or two scene rows.
    const int scenesLeft = 2 * (sheetW + kGap);
    Surface contact{"contact"};
    contact.Resize(scenesLeft + 3 * (sceneW + kGap), std::max(sheetH, 2 * (sceneH + kGap)));
    FillBox(contact, 0, 0, contact.width, contact.height, kContactGround);
    BlitZoomed(picChip, kSheetZoom, contact, 0, 0);
    BlitZoomed(picMask, kSheetZoom, contact, sheetW + kGap, 0);
    for (int b = 0; b < kBackdrops; ++b) {
        const fs::path file = dataDir / ("bg0" + std::to_string(b + 1) + ".jpg");
        // Backdrop b goes to grid cell (b % 3, b / 3), so the five fill (0,0), (1,0), (2,0), (0,1)
        // and (1,1).
        BlitZoomed(Scene(file), kSceneZoom, contact, scenesLeft + (b % 3) * (sceneW + kGap), (b / 3) * (sceneH + kGap));
    }
    // The logo takes the last grid cell, (2,1).
    BlitZoomed(picTitle, kSceneZoom, contact, scenesLeft + 2 * (sceneW + kGap), sceneH + kGap);

    bool ok = SavePng(picChip, outDir / "chip.png");
    // Each file is attempted even if an earlier save failed.
    ok = SavePng(picMask, outDir / "mask.png") && ok;
    ok = SavePng(picTitle, outDir / "title.png") && ok;
    ok = SavePng(contact, outDir / "contact.png") && ok;
    return ok ? 0 : 1;
}

// Looks for data beside the executable; if SDL_GetBasePath returns null, it falls back to "data"
// relative to the working directory.
fs::path DefaultDataDir() {
    fs::path dir = "data";
    if (char* base = SDL_GetBasePath()) {
        dir = fs::path(base) / "data";
        SDL_free(base);
    }
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    // An empty OUTDIR is rejected along with wrong argument counts.
    if (argc < 2 || argc > 3 || argv[1][0] == '\0') {
        std::fprintf(stderr,
                     "usage: zandorax-sheets OUTDIR [DATADIR]\n"
                     "  writes chip.png, mask.png, title.png and contact.png into OUTDIR;\n"
                     "  backdrops are read from DATADIR (default: data/ beside this program)\n");
        return 2;
    }
    const fs::path outDir = argv[1];
    std::error_code error;
    fs::create_directories(outDir, error);
    // The create_directories error is ignored; this check catches that failure and also an OUTDIR
    // that names an existing file.
    if (!fs::is_directory(outDir)) {
        std::fprintf(stderr, "zandorax-sheets: %s is not a directory I can write into\n", argv[1]);
        return 2;
    }
    return Run(outDir, argc == 3 ? fs::path(argv[2]) : DefaultDataDir());
}
