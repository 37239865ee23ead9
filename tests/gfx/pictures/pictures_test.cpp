// The built-in pictures: the sheets' transparency convention and layout, the shapes the
// game relies on (ball bullets, the ship, the shot, the explosion) and the title logo.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "gfx/pictures/art.h"
#include "gfx/surfaces.h"

namespace {

using namespace Module1;
using Art::kCell;

constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kBlack = RGB(0, 0, 0);

// Channels of a packed colour, 0..255: red from bits 16..23, green 8..15, blue 0..7.
int Red(uint32_t c) { return int((c >> 16) & 255); }
int Green(uint32_t c) { return int((c >> 8) & 255); }
int Blue(uint32_t c) { return int(c & 255); }

using Silhouette = std::array<std::array<bool, kCell>, kCell>;  // [y][x]

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sheets of 96 x 448 hold the 3 columns by 14 rows of cells the tests walk; the logo is
        // 224 x 112.
        picChip.Resize(96, 448);
        picMask.Resize(96, 448);
        picTitle.Resize(224, 112);
        LoadBuiltInPictures();
    }
    // The colour at x,y inside the cell at column,row.
    static uint32_t Colour(int column, int row, int x, int y) { return picChip.Pixel(column * kCell + x, row * kCell + y); }
    // True wherever the mask sheet is white in that cell; any other mask colour counts as clear.
    static Silhouette Shape(int column, int row) {
        Silhouette s{};
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) s[y][x] = picMask.Pixel(column * kCell + x, row * kCell + y) == kWhite;
        return s;
    }
    static int Count(const Silhouette& s) {
        int n = 0;
        for (const auto& line : s)
            for (bool b : line) n += b;
        return n;
    }
};

TEST_F(PicturesTest, ArtIsWellFormed) {
    // Each problem CheckSheetArt reports becomes its own failure, so every problem is listed in
    // one run.
    for (const std::string& problem : Art::CheckSheetArt()) ADD_FAILURE() << problem;
}

TEST_F(PicturesTest, MaskIsBlackOrWhiteAndColourIsWhiteWhereverMaskIsBlack) {
    for (int y = 0; y < picMask.height; ++y) {
        for (int x = 0; x < picMask.width; ++x) {
            const uint32_t m = picMask.Pixel(x, y);
            // ASSERT stops at the first bad pixel instead of reporting thousands.
            ASSERT_TRUE(m == kBlack || m == kWhite) << "mask at " << x << "," << y;
            if (m == kBlack) {
                ASSERT_EQ(picChip.Pixel(x, y), kWhite) << "colour at " << x << "," << y;
            }
        }
    }
}

TEST_F(PicturesTest, EveryCellHoldsItsSpriteAndColumnTwoOfTheGuardianRowsIsBlank) {
    for (int row = 0; row < 14; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row 0 has three filled cells; rows 1..13 have cells only in columns 0 and 1.
            const bool blank = row > 0 && column == 2;
            const int inked = Count(Shape(column, row));
            if (blank) {
                EXPECT_EQ(inked, 0) << "cell " << column << "," << row;
            } else {
                // More than 100 inked pixels rules out a stray speck passing as a sprite.
                EXPECT_GT(inked, 100) << "cell " << column << "," << row;
            }
        }
    }
}

TEST_F(PicturesTest, GuardiansAreStandingFiguresOfAboutTwentyFourToThirtyTwoPixels) {
    for (int k = 1; k <= 13; ++k) {
        const Silhouette s = Shape(0, k);
        int top = kCell, bottom = -1;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (s[y][x]) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(bottom - top + 1, 24) << "guardian " << k;
        // The lowest inked row must be kCell - 2 or lower.
        EXPECT_GE(bottom, kCell - 2) << "guardian " << k << " stands on the cell's floor";
    }
}

// Eleven bullets are balls: each line of the silhouette is one centred run, the disc
// touches all four edges, and its area is that of a 32-pixel circle.
TEST_F(PicturesTest, BallBulletsAreDiscsTouchingAllFourEdges) {
    // Rows 5 and 13 are left out; their bullets are figures, tested below.
    for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}) {
        SCOPED_TRACE("bullet " + std::to_string(k));
        const Silhouette s = Shape(1, k);
        for (int i = 0; i < kCell; ++i) {
            int first = -1, last = -1, runs = 0, firstDown = -1, lastDown = -1, runsDown = 0;
            for (int j = 0; j < kCell; ++j) {
                // A run starts at the first inked pixel or after a clear one; s[i][j - 1] is read
                // only once first is set, so j is at least 1 there.
                if (s[i][j]) { if (first < 0 || !s[i][j - 1]) ++runs; if (first < 0) first = j; last = j; }
                if (s[j][i]) { if (firstDown < 0 || !s[j - 1][i]) ++runsDown; if (firstDown < 0) firstDown = j; lastDown = j; }
            }
            ASSERT_EQ(runs, 1) << "line " << i;
            ASSERT_EQ(runsDown, 1) << "column " << i;
            // Centred means the gaps on both sides are equal: a run 10..21 gives 10 == 31 - 21.
            EXPECT_EQ(first, kCell - 1 - last) << "line " << i << " is centred";
            EXPECT_EQ(firstDown, kCell - 1 - lastDown) << "column " << i << " is centred";
        }
        // The disc reaches the midpoint of each edge.
        EXPECT_TRUE(s[0][15] && s[31][15] && s[15][0] && s[15][31]);
        // The area of a radius-16 circle is about 804 pixels; the tolerance of 5% allows about 40
        // either way.
        EXPECT_NEAR(Count(s), M_PI * 16 * 16, 0.05 * M_PI * 16 * 16);
    }
}

TEST_F(PicturesTest, RowFiveGuardianIsRowFours) {
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // Row 5's guardian matches row 4's pixel for pixel, in colour and in mask.
            ASSERT_EQ(Colour(0, 5, x, y), Colour(0, 4, x, y)) << x << "," << y;
            ASSERT_EQ(picMask.Pixel(x, 5 * kCell + y), picMask.Pixel(x, 4 * kCell + y)) << x << "," << y;
        }
    }
}

// Row 5's bullet is the guardian without its halo (only the top rows lose pixels);
// row 13's is the guardian with its small red badge painted over in the clothes' blue.
TEST_F(PicturesTest, FigureBulletsAreTheGuardianShortOfOneFeature) {
    const Silhouette guardian5 = Shape(0, 5), bullet5 = Shape(1, 5);
    int removed = 0;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // Every bullet pixel must be a guardian pixel of the same colour; guardian pixels
            // missing from the bullet may lie only in rows 0..3.
            if (bullet5[y][x]) {
                ASSERT_TRUE(guardian5[y][x]);
                ASSERT_EQ(Colour(1, 5, x, y), Colour(0, 5, x, y)) << x << "," << y;
            } else if (guardian5[y][x]) {
                ++removed;
                EXPECT_LE(y, 3) << "only the halo goes, " << x << "," << y;
            }
        }
    }
    EXPECT_GE(removed, 12);

    // Same silhouette; the pixels whose colours differ make the badge, red when worn and blue
    // underneath, from row 18 down, and 2 to 9 of them.
    EXPECT_EQ(Shape(0, 13), Shape(1, 13));
    int badge = 0;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const uint32_t worn = Colour(0, 13, x, y), bare = Colour(1, 13, x, y);
            if (worn == bare) continue;
            ++badge;
            EXPECT_GT(Red(worn), Blue(worn) + 60) << "badge pixel " << x << "," << y << " is red";
            EXPECT_GT(Blue(bare), Red(bare) + 60) << "under the badge the clothes are blue";
            EXPECT_GE(y, 18) << "the badge is on the body";
        }
    }
    EXPECT_GE(badge, 2);
    EXPECT_LE(badge, 9);
}

TEST_F(PicturesTest, ShipIsAnUpwardConeWithPodsAsWideAsTheCell) {
    const Silhouette s = Shape(0, 0);
    bool left = false, right = false;
    // Some pod pixel touches the first column and some touches the last.
    for (int y = 0; y < kCell; ++y) left |= s[y][0], right |= s[y][kCell - 1];
    EXPECT_TRUE(left && right);
    int top = 0;
    while (top < kCell && !s[top][15] && !s[top][16]) ++top;
    for (int x = 0; x < kCell; ++x) {
        for (int y = 0; y <= top; ++y) {
            if (x != 15 && x != 16) {
                EXPECT_FALSE(s[y][x]) << "the apex is the highest point, " << x << "," << y;
            }
        }
    }
    // The hull's red and blue differ by less than 40 at 13,20.
    const uint32_t hull = Colour(0, 0, 13, 20);
    EXPECT_LT(std::abs(Red(hull) - Blue(hull)), 40) << "the hull is grey";
}

TEST_F(PicturesTest, ShotIsTwoCyanBeamsWithBlueEdgesOverTheFullHeight) {
    for (int y = 0; y < kCell; ++y) {
        int runs = 0;
        for (int x = 0; x < kCell; ++x) {
            if (!Shape(1, 0)[y][x]) continue;
            // The border checks come first, so the x - 1 and x + 1 reads stay inside the cell.
            const bool edge = x == 0 || x == kCell - 1 || !Shape(1, 0)[y][x - 1] || !Shape(1, 0)[y][x + 1];
            if (x == 0 || !Shape(1, 0)[y][x - 1]) ++runs;
            const uint32_t c = Colour(1, 0, x, y);
            if (edge) {
                EXPECT_GT(Blue(c), Green(c) + 80) << "blue edge at " << x << "," << y;
            } else {
                EXPECT_TRUE(Green(c) > 200 && Blue(c) > 200 && Red(c) < 120) << "cyan at " << x << "," << y;
            }
        }
        // Every line of the cell crosses exactly two inked runs, one per beam.
        EXPECT_EQ(runs, 2) << "line " << y;
    }
}

// Rays stand out at the eight compass points; between them, and in the middle of the
// ring, the backdrop shows.
TEST_F(PicturesTest, ExplosionIsAYellowRingWithEightRays) {
    const Silhouette s = Shape(2, 0);
    // Maps an angle and radius from the centre 15.5,15.5 to the nearest pixel, 0 degrees to the
    // right and 90 downward: at(0, 13) reads s[16][29].
    auto at = [&](double degrees, double radius) {
        const double a = degrees * M_PI / 180;
        return s[int(std::floor(15.5 + radius * std::sin(a) + 0.5))][int(std::floor(15.5 + radius * std::cos(a) + 0.5))];
    };
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(at(45.0 * k, 13)) << "ray " << k;
        // Halfway between rays, radius 14 is clear while radius 8 lies on the ring.
        EXPECT_FALSE(at(45.0 * k + 22.5, 14)) << "gap after ray " << k;
        EXPECT_TRUE(at(45.0 * k + 22.5, 8)) << "ring";
    }
    EXPECT_FALSE(s[15][15] || s[16][16]) << "the ring is open in the middle";
    int yellow = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const uint32_t c = Colour(2, 0, x, y);
            yellow += s[y][x] && Red(c) > 220 && Green(c) > 180 && Blue(c) < 120;
        }
    // More than half of the inked pixels must be yellow.
    EXPECT_GT(yellow, Count(s) / 2) << "mostly yellow";
}

TEST_F(PicturesTest, LogoIsYellowLetteringOnABlueFieldWithADarkBlueBorder) {
    auto darkBlue = [](uint32_t c) { return Blue(c) >= 40 && Blue(c) <= 160 && Red(c) < 40 && Green(c) < 60; };
    auto yellow = [](uint32_t c) { return Red(c) >= 220 && Green(c) >= 140 && Blue(c) <= 140; };
    auto blue = [](uint32_t c) { return Blue(c) >= 150 && Blue(c) > Red(c) + 80; };
    // Thresholds scale with the logo: for 224 x 112, w * h / 20 is 1254 pixels and w * h / 3 is
    // 8362.
    const int w = picTitle.width, h = picTitle.height;
    for (int x = 0; x < w; ++x) {
        EXPECT_TRUE(darkBlue(picTitle.Pixel(x, 0)) && darkBlue(picTitle.Pixel(x, h - 1))) << "border at x " << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_TRUE(darkBlue(picTitle.Pixel(0, y)) && darkBlue(picTitle.Pixel(w - 1, y))) << "border at y " << y;
    }
    int yellowTop = 0, yellowBottom = 0, blueField = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = picTitle.Pixel(x, y);
            // Rows above h / 2 count toward the first line of lettering, the rest toward the
            // second.
            if (yellow(c)) (y < h / 2 ? yellowTop : yellowBottom) += 1;
            blueField += blue(c);
        }
    }
    EXPECT_GT(yellowTop, w * h / 20) << "first line of lettering";
    EXPECT_GT(yellowBottom, w * h / 20) << "second line of lettering";
    EXPECT_GT(blueField, w * h / 3) << "blue field";
    std::set<uint32_t> colours(picTitle.pixels.begin(), picTitle.pixels.end());
    // A set of the logo's colours counts each distinct value once.
    EXPECT_LE(colours.size(), 256u) << "the logo fits a 256-entry palette";
}

}  // namespace
