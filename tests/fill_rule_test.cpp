// The fill rule every host shows the picture by: whole factors while they fill enough,
// one factor more and smoothly down when they do not.
#include <gtest/gtest.h>

#include <array>

#include "platform/view/fill_rule.h"

namespace {

TEST(FillRuleTest, ScreensAndWindows) {
    struct Case {
        int areaW, areaH;
        int factor, width, height;
        bool smooth;
    } const cases[] = {
        {256, 384, 1, 256, 384, false},     // exactly the picture
        {1024, 768, 2, 512, 768, false},    // 2x fills the height
        {1920, 1080, 3, 720, 1080, true},   // 2x would leave 29 % unused
        {1280, 720, 2, 480, 720, true},     // 1x would be a stamp
        {1366, 768, 2, 512, 768, false},    // 2x fills the height exactly
        {1920, 1200, 3, 768, 1152, false},  // 3x fills 96 %
        {3840, 2160, 5, 1280, 1920, false}, // 5x fills 89 %
        {300, 460, 1, 256, 384, false},     // 83 %: whole factor kept
        {1170, 2532, 4, 1024, 1536, false}, // an upright phone: the width limits, 88 %
        {2532, 1170, 3, 768, 1152, false},  // the same phone sideways
        {1080, 2400, 4, 1024, 1536, false}, // a taller phone, 95 % of its width
        {900, 1600, 3, 768, 1152, false},   // 85 % of the width
        {700, 1600, 3, 700, 1050, true},    // 2x would fill 73 % of the width
        {200, 300, 1, 200, 300, true},      // smaller than the picture: smoothly down
        {100, 1000, 1, 100, 150, true},     // a narrow strip: the width limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.areaW << "x" << c.areaH);
        const view::Fill f = view::FillArea(c.areaW, c.areaH, 256, 384);
        EXPECT_EQ(f.factor, c.factor);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.smooth, c.smooth);
        EXPECT_LE(f.width, c.areaW);
        EXPECT_LE(f.height, c.areaH);
    }
}

TEST(FillRuleTest, EmptyAreasAndPicturesGiveAUsableAnswer) {
    for (auto [w, h, pw, ph] : {std::array{0, 0, 256, 384}, std::array{-5, 100, 256, 384},
                               std::array{800, 600, 0, 384}}) {
        const view::Fill f = view::FillArea(w, h, pw, ph);
        EXPECT_EQ(f.factor, 1);
        EXPECT_FALSE(f.smooth);
    }
}

}  // namespace
