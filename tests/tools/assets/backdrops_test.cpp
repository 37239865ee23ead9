// The backdrops the asset builder wrote: the playfield's size, and dark and calm enough
// that bright sprites and bullets read over them at a glance.
#include <gtest/gtest.h>

#include <string>

#include "tools/common/picture_files.h"

namespace {

TEST(BackdropsTest, FillThePlayfieldAndStayDarkAndCalm) {
    for (const char* name : {"bg01.jpg", "bg02.jpg", "bg03.jpg", "bg04.jpg", "bg05.jpg"}) {
        const std::string path = std::string(ZX_BUILD_DIR) + "/data/" + name;
        M_Function::Image picture;
        std::string error;
        ASSERT_TRUE(Tools::ReadPicture(path, picture, error)) << path << ": " << error;
        EXPECT_EQ(picture.width, 256) << name;
        EXPECT_EQ(picture.height, 384) << name;
        double sum = 0;
        int bright = 0;
        for (const uint32_t p : picture.pixels) {
            const double luma = (0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255)) / 255;
            sum += luma;
            bright += luma > 0.5;
        }
        const int n = int(picture.pixels.size());
        // Dark overall, never black, and only a few points of light (stars, a moon).
        EXPECT_LT(sum / n, 0.15) << name;
        EXPECT_GT(sum / n, 0.01) << name;
        EXPECT_LT(bright, n / 500) << name;
    }
}

}  // namespace
