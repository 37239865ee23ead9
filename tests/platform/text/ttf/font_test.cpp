// The game's face: which one the chain picks from what a machine has, and that the small
// text keeps the insides of its letters open.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "platform/text/ttf/font_choice.h"
#include "platform/text/ttf/sdl_font.h"

namespace {

using namespace M_Function;
using namespace text;

// Where the Debian packages that scripts/setup installs put their faces.
const char* const kBizUd = "/usr/share/fonts/truetype/bizud-gothic";
const char* const kIpa = "/usr/share/fonts/opentype/ipafont-gothic";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu";

// A font configuration that knows only these folders, whatever else the machine holds.
struct OnlyFolders {
    explicit OnlyFolders(const std::vector<const char*>& dirs) : config(FcConfigCreate()) {
        for (const char* d : dirs) FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(d));
    }
    ~OnlyFolders() { FcConfigDestroy(config); }
    FcConfig* config;
};

struct ChainCase {
    const char* name;
    std::vector<const char*> dirs;
    const char* family;  // nullptr: none
    bool synthBold;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class FaceChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(FaceChainTest, PicksTheFirstCandidateTheMachineHas) {
    const ChainCase& c = GetParam();
    OnlyFolders fonts(c.dirs);
    FaceChoice face;
    ASSERT_EQ(ChooseFace(face, fonts.config), c.family != nullptr);
    if (!c.family) return;
    EXPECT_EQ(face.family, c.family);
    EXPECT_EQ(face.synthBold, c.synthBold);
    SdlFont font;
    std::string error;
    ASSERT_TRUE(font.Open(face, error)) << error;
    TextMask mask;
    ASSERT_TRUE(font.Raster("AREA 7   VS LAWAQUAR", 12, mask));
    EXPECT_GT(mask.width, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceChainTest,
    ::testing::Values(ChainCase{"AllThree", {kDejaVu, kIpa, kBizUd}, "BIZ UDGothic", false},
                      ChainCase{"WithoutThePreferredFace", {kDejaVu, kIpa}, "IPAGothic", true},
                      ChainCase{"OnlyTheFixedPitchFace", {kDejaVu}, "DejaVu Sans Mono", false},
                      ChainCase{"None", {}, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaceChainTest, NoFaceNamesThePackagesToInstall) {
    const std::string message = NoFaceMessage();
    EXPECT_NE(message.find("fonts-morisawa-bizud-gothic"), std::string::npos);
    EXPECT_NE(message.find("fonts-dejavu-core"), std::string::npos);
}

// Rows of a glyph's ink that hold a gap between two inked pixels: a W or M whose strokes
// have run together into a block has almost none.
double RowsWithAGap(const TextMask& m) {
    int inked = 0, gapped = 0;
    for (int y = 0; y < m.height; ++y) {
        int first = -1, last = -1, on = 0;
        for (int x = 0; x < m.width; ++x) {
            if (!m.on[size_t(y) * size_t(m.width) + size_t(x)]) continue;
            if (first < 0) first = x;
            last = x;
            ++on;
        }
        if (first < 0) continue;
        ++inked;
        gapped += on < last - first + 1;
    }
    return inked ? double(gapped) / inked : 0;
}

TEST(GameFaceTest, TheSmallestTextKeepsItsLettersOpen) {
    SdlFont font;
    std::string error;
    ASSERT_TRUE(font.Init(error)) << error;
    EXPECT_FALSE(font.Face().synthBold) << font.Face().family << " has no bold cut";
    for (const char* letter : {"W", "M"}) {
        TextMask mask;
        ASSERT_TRUE(font.Raster(letter, 12, mask));
        EXPECT_GT(RowsWithAGap(mask), 0.6) << letter << " in " << font.Face().family;
    }
}

}  // namespace
