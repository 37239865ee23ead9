// PNGs the tools write for review and for the README: each game pixel becomes a block,
// and reading the file back gives the game's colours exactly.
#include <gtest/gtest.h>

#include <string>

#include "testing/scratch_dir.h"
#include "tools/common/picture_files.h"

namespace {

TEST(SdlPictureTest, WrittenPngReadsBackEnlargedBlockByBlock) {
    M_Function::Image small;
    small.width = 3;
    small.height = 2;
    // Six distinct colours in a 3 x 2 image, written at factor 2, so the file read back must be 6
    // x 4.
    small.pixels = {0x000000, 0xFF0000, 0x00FF80, 0x123456, 0xFFFFFF, 0x0000FF};
    const ScratchDir scratch("zandorax-picture-test");
    const std::string path = scratch / "picture_round_trip.png";
    std::string error;
    ASSERT_TRUE(Tools::WritePng(small, 2, path, error)) << error;

    M_Function::Image back;
    ASSERT_TRUE(Tools::ReadPicture(path, back, error)) << error;
    ASSERT_EQ(back.width, 6);
    ASSERT_EQ(back.height, 4);
    for (int y = 0; y < back.height; ++y) {
        for (int x = 0; x < back.width; ++x) {
            // Each read-back pixel maps to its source by halving both coordinates: (5, 3) gives
            // (2, 1), index 1 * 3 + 2 = 5, the 0x0000FF pixel.
            EXPECT_EQ(back.pixels[size_t(y * 6 + x)], small.pixels[size_t((y / 2) * 3 + x / 2)]) << x << "," << y;
        }
    }
}

TEST(SdlPictureTest, WhatIsNotAPictureIsRefusedWithAReason) {
    const ScratchDir scratch("zandorax-picture-test");
    M_Function::Image out;
    std::string error;
    // Three separate failures, each returning false with a non-empty error: bytes that are no
    // picture, a file that does not exist, and a write into a folder the scratch directory lacks.
    // The error is cleared between them so each message is checked alone.
    EXPECT_FALSE(picture::DecodePicture({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, out, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(Tools::ReadPicture(scratch / "no_such_picture.png", out, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    const M_Function::Image tiny{2, 2, {1, 2, 3, 4}};
    EXPECT_FALSE(Tools::WritePng(tiny, 1, scratch / "no_such_folder/x.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
