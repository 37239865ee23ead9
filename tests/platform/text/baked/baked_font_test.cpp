// The baked glyph table the web page draws text with: what it reads, what it refuses, and
// that lines come out of the table's glyphs as the desktop's renderer draws them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/text.h"
#include "platform/text/baked/baked_font.h"
#include "testing/game_setup.h"

namespace {

using namespace M_Function;
using namespace text;

// Reads the table the build wrote; a missing file yields an empty vector, which Load refuses, so
// the test then fails with Load's message.
std::vector<uint8_t> BuiltTable() {
    std::ifstream in(std::string(ZX_BUILD_DIR) + "/web/glyphs.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One baked size at 9 points and line height 3, where every character is blank and advances 2,
// except 'A' (3 wide, 2 high, alternating ink) and '?' (1 wide, 3 high, all ink).
BakedSize TinySize() {
    BakedSize s;
    s.points = 9;
    s.lineHeight = 3;
    // Glyphs are indexed by character code less kFirstBakedChar, so the vector holds one entry per
    // baked character.
    s.glyphs.assign(kLastBakedChar - kFirstBakedChar + 1, BakedGlyph{2, 0, 0, {}});
    s.glyphs['A' - kFirstBakedChar] = BakedGlyph{2, 3, 2, {1, 0, 1, 0, 1, 0}};
    s.glyphs['?' - kFirstBakedChar] = BakedGlyph{2, 1, 3, {1, 1, 1}};
    return s;
}

TEST(BakedFontTest, ATableReadsBackAndLaysGlyphsOutAtTheirAdvances) {
    BakedFont font;
    std::string error;
    ASSERT_TRUE(font.Load(WriteBakedFont({TinySize()}), error)) << error;
    TextMask m;
    ASSERT_TRUE(font.Raster("AA", 9, m));
    EXPECT_EQ(m.width, 5);  // the second glyph starts at 2 and is 3 wide: the two overlap
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.lineHeight, 3);
    // The first 'A' covers x 0 to 2 and the second covers x 2 to 4, giving rows 1,0,1,0,1 and
    // 0,1,0,1,0.
    EXPECT_EQ(m.on, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    // Each of the two bytes draws as '?', and the second starts at advance 2, so the width is 2 +
    // 1 = 3 and the height is '?''s 3.
    ASSERT_TRUE(font.Raster("\xC3\xA9", 9, m)) << "bytes outside the table show as '?'";
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.width, 3);
    // Empty text still succeeds, with no width but the size's line height.
    ASSERT_TRUE(font.Raster("", 9, m));
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.lineHeight, 3);
    EXPECT_FALSE(font.Raster("A", 10, m)) << "a size that was not baked";
}

TEST(BakedFontTest, ADamagedTableIsRefusedWithAMessage) {
    const std::vector<uint8_t> good = WriteBakedFont({TinySize()});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"another file", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"trailing bytes", good},
        {"a glyph of absurd size", good},
    };
    // One byte past a valid end must be refused as well.
    cases[3].bytes.push_back(0);
    // The first glyph's width (after magic, count, points, line height and its advance).
    cases[4].bytes[8 + 2 + 2 + 2 + 2] = 0xff;
    // Both bytes set make the width 0xffff whatever their order.
    cases[4].bytes[8 + 2 + 2 + 2 + 2 + 1] = 0xff;
    for (const Case& c : cases) {
        BakedFont font;
        std::string error;
        EXPECT_FALSE(font.Load(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        TextMask m;
        // A failed Load must leave no size behind, so Raster at 9 points refuses.
        EXPECT_FALSE(font.Raster("A", 9, m)) << c.what << ": nothing half-read stays behind";
    }
}

TEST(BakedFontTest, TheBuiltTableDrawsEveryCharacterAndPairAsTheDesktopAtEverySize) {
    BakedFont baked;
    std::string error;
    ASSERT_TRUE(baked.Load(BuiltTable(), error)) << error;
    SdlFont& desktop = TestSupport::RealFont();
    std::vector<std::string> lines = {"THE OLD STYLE GAME", "(C) 2024  MURANDO", "\"LAWAQUAR\".",
                                      "AREA 17   VS LAWAQUAR", "  ESC KEY : EXIT GAME", " "};
    // Each character sits between copies of itself around a 'W', so its spacing is checked on both
    // sides.
    for (int a = kFirstBakedChar; a <= kLastBakedChar; ++a) lines.push_back({char(a), 'W', char(a)});
    for (int points : Module1::kTextPoints)
        for (const std::string& line : lines) {
            TextMask want, got;
            ASSERT_TRUE(desktop.Raster(line, points, want));
            ASSERT_TRUE(baked.Raster(line, points, got)) << points << " points";
            EXPECT_TRUE(SameInk(got, want)) << '"' << line << "\" at " << points << " points";
        }
}

}  // namespace
