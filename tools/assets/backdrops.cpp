// Writes the five backdrops. Each scene has its own fixed seed, so a rebuild writes the
// same pictures byte for byte.
#include <string>

#include "tools/assets/assets.h"
#include "tools/assets/backdrop_scenes.h"

namespace Assets {

bool WriteBackdrops(const std::string& outDir) {
    struct Scene {
        const char* file;
        void (*paint)(Canvas&);
    };
    static const Scene scenes[] = {{"bg01.jpg", PaintStarryHills},
                                   {"bg02.jpg", PaintDuskClouds},
                                   {"bg03.jpg", PaintForest},
                                   {"bg04.jpg", PaintDeepWater},
                                   {"bg05.jpg", PaintNebula}};
    bool ok = true;
    uint32_t ditherSeed = 0xB0A7u;
    for (const Scene& s : scenes) {
        Canvas canvas;
        s.paint(canvas);
        ok = SaveJpeg(canvas, outDir + "/" + s.file, ditherSeed++) && ok;
    }
    return ok;
}

}  // namespace Assets
