// A picture is weighed by its header before it is decoded: one over the side limit is refused
// with its size in the message, whatever its format; anything else keeps the header's reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/picture_size.h"

namespace {

// A GIF's header: only its size, which is all the weighing reads.
std::vector<uint8_t> GifOf(int width, int height) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    for (const int v : {width, height}) {
        b.push_back(uint8_t(v & 0xFF));
        b.push_back(uint8_t(v >> 8));
    }
    return b;
}

// A BMP's header of 54 bytes with its size (a negative height is a top-down picture).
std::vector<uint8_t> BmpOf(int32_t width, int32_t height) {
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    for (size_t i = 0; i < 4; ++i) {
        b[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
        b[22 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return b;
}

struct Weighing {
    const char* name;
    std::vector<uint8_t> bytes;
    bool kept;
    const char* says;  // what the refusal says, when refused
};

void PrintTo(const Weighing& w, std::ostream* os) { *os << w.name; }

class WeighPictureTest : public ::testing::TestWithParam<Weighing> {};

TEST_P(WeighPictureTest, RefusesWhatIsTooLargeBeforeDecoding) {
    std::string error;
    EXPECT_EQ(picture::WeighPicture(GetParam().bytes, error), GetParam().kept) << error;
    if (!GetParam().kept) {
        EXPECT_EQ(error, GetParam().says);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WeighPictureTest,
    ::testing::Values(Weighing{"the_backdrop_size", GifOf(256, 384), true, ""},
                      Weighing{"at_the_limit", GifOf(picture::kMaxPictureSide, picture::kMaxPictureSide), true, ""},
                      Weighing{"one_too_wide", GifOf(picture::kMaxPictureSide + 1, 1), false,
                               "the picture is too large (2049 x 1 pixels; at most 2048 on either side)"},
                      Weighing{"one_too_tall", GifOf(1, picture::kMaxPictureSide + 1), false,
                               "the picture is too large (1 x 2049 pixels; at most 2048 on either side)"},
                      Weighing{"huge_bmp", BmpOf(18000, 18000), false,
                               "the picture is too large (18000 x 18000 pixels; at most 2048 on either side)"},
                      Weighing{"huge_top_down_bmp", BmpOf(18000, -18000), false,
                               "the picture is too large (18000 x 18000 pixels; at most 2048 on either side)"},
                      Weighing{
                          "not_a_picture", {'h', 'e', 'l', 'l', 'o'}, false, "not a JPEG, PNG, GIF or BMP picture"}),
    [](const ::testing::TestParamInfo<Weighing>& info) { return std::string(info.param.name); });

}  // namespace
