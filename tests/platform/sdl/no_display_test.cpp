// The real program without a display it can use: one clear line and exit status 1, instead
// of a game that runs on SDL's off-screen driver where nobody can see or close it.
#include <gtest/gtest.h>

#include "tests/platform/sdl/x11_driver.h"

namespace {

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> env;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, EndsWithOneClearLineAndStatusOne) {
    std::vector<std::string> env = GetParam().env;
    env.insert(env.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({ZX_GAME_EXE}, env));
    const auto status = game.WaitExit(15000);
    ASSERT_TRUE(status.has_value()) << "the game ran on without a display";
    EXPECT_EQ(*status, 1);
    // Our one line comes last (system libraries may have said something before it).
    const std::string text = game.Stderr();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    const size_t last = text.rfind('\n', text.size() - 2) + 1;
    EXPECT_EQ(text.compare(last, 33, "zandorax: cannot open a display: "), 0) << text;
    EXPECT_EQ(text.find("zandorax:"), last) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"Unset", {"DISPLAY"}},
                                           NoDisplayCase{"Nowhere", {"DISPLAY=:1109"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoDisplayTest, AVideoDriverThePlayerChoseIsUsedAsItIs) {
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({ZX_GAME_EXE}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"}));
    EXPECT_EQ(game.WaitExit(1500), std::nullopt) << game.Stderr();
}

}  // namespace
