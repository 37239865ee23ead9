// The backdrops the asset builder wrote: the playfield's size, and dark and calm enough
// that bright sprites and bullets read over them at a glance.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace {

TEST(BackdropsTest, FillThePlayfieldAndStayDarkAndCalm) {
    for (const char* name : {"bg01.jpg", "bg02.jpg", "bg03.jpg", "bg04.jpg", "bg05.jpg"}) {
        const std::string path = std::string(ZX_BUILD_DIR) + "/data/" + name;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->w, 256) << name;
        EXPECT_EQ(rgb->h, 384) << name;
        double sum = 0;
        int bright = 0, n = 0;
        for (int y = 0; y < rgb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
            for (int x = 0; x < rgb->w; ++x, ++n) {
                const Uint32 p = row[x];
                const double luma = (0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255)) / 255;
                sum += luma;
                bright += luma > 0.5;
            }
        }
        SDL_FreeSurface(rgb);
        // Dark overall, never black, and only a few points of light (stars, a moon).
        EXPECT_LT(sum / n, 0.15) << name;
        EXPECT_GT(sum / n, 0.01) << name;
        EXPECT_LT(bright, n / 500) << name;
    }
}

}  // namespace
