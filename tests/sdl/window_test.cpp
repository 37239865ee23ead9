// The real game's window from outside: its size at each scale, crisp whole-factor pixels
// after a resize, the command line, and fullscreen (which needs a window manager).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "flow/version.h"
#include "tests/sdl/x11_driver.h"

namespace {

const std::string kCaption = "ZANDORAX Ver" ZANDORAX_VERSION;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The game at its title screen: started with args, found, and given a moment to draw.
struct Game {
    X11Driver::Display x;
    X11Driver::Child child;
    Window window = 0;

    explicit Game(const std::vector<std::string>& args) {
        std::vector<std::string> argv{ZX_GAME_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        if (!x.ok() || !child.Start(argv)) return;
        window = x.Find(kCaption, 20000);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // The picture once it holds still (a busy machine may still be drawing it).
    Picture Grab() {
        Picture p, again;
        p.pixels = x.Grab(window, p.width, p.height);
        for (int tries = 0; tries < 20; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            again.pixels = x.Grab(window, again.width, again.height);
            if (again.pixels == p.pixels) break;
            p = again;
        }
        return p;
    }
    // Closes it as the window manager's close box does; true when it ended with status 0.
    bool Close() {
        x.RequestClose(window);
        const auto status = child.WaitExit(5000);
        return status.has_value() && *status == 0;
    }
};

// The title at one to one, the reference for every scaled picture; taken with no other
// game on the screen, since both would have the same caption.
const Picture& TitleAtOne() {
    static const Picture title = [] {
        Game g({"--scale", "1"});
        Picture p = g.Grab();
        g.Close();
        return p;
    }();
    return title;
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TitleAtOne().width, 256) << "no title to compare with"; }
};

// Where the 1:1 picture sits in a grab at this factor, or a message why it does not.
std::string Compare(const Picture& grab, int factor, int left, int top) {
    const Picture& one = TitleAtOne();
    if (grab.pixels.size() != size_t(grab.width) * size_t(grab.height) || one.pixels.empty()) return "no picture";
    for (int y = 0; y < grab.height; ++y) {
        for (int x = 0; x < grab.width; ++x) {
            const int px = x - left, py = y - top;
            const bool inside = px >= 0 && py >= 0 && px < one.width * factor && py < one.height * factor;
            const uint32_t want = inside ? one.At(px / factor, py / factor) : 0;
            if (grab.At(x, y) != want)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs at factor " +
                       std::to_string(factor);
        }
    }
    return "";
}

TEST_F(GameWindowTest, AtScaleOneTheClientIsThePlayfieldAndTheWindowMayGrowButNotShrink) {
    Game g({"--scale", "1"});
    ASSERT_NE(g.window, 0u) << "display " << g.x.ok() << ", pid " << g.child.pid << ": " << g.child.Stderr();
    EXPECT_EQ(g.x.Name(g.window), kCaption);
    EXPECT_EQ(g.x.ClientSize(g.window), std::make_pair(256, 384));
    bool hasMax = true;
    EXPECT_EQ(g.x.MinSize(g.window, hasMax), std::make_pair(256, 384));
    EXPECT_FALSE(hasMax);
    const Picture& one = TitleAtOne();
    // The title is really drawn: the logo is not all black.
    size_t lit = 0;
    for (uint32_t p : one.pixels) lit += p != 0;
    EXPECT_GT(lit, 5000u);
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

TEST_F(GameWindowTest, ScaledAndResizedThePictureTakesTheLargestWholeFactorWithBlackBars) {
    Game g({"--scale", "2"});
    ASSERT_NE(g.window, 0u) << "display " << g.x.ok() << ", pid " << g.child.pid << ": " << g.child.Stderr();
    ASSERT_EQ(g.x.ClientSize(g.window), std::make_pair(512, 768));
    EXPECT_EQ(Compare(g.Grab(), 2, 0, 0), "");

    struct Case {
        int w, h, factor;
    } const cases[] = {{600, 700, 1}, {790, 760, 1}, {520, 768, 2}, {1000, 768, 2}};
    for (const Case& c : cases) {
        g.x.Resize(g.window, c.w, c.h);
        ASSERT_EQ(g.x.AwaitSize(g.window, {c.w, c.h}, 3000), std::make_pair(c.w, c.h));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Picture grab = g.Grab();
        EXPECT_EQ(Compare(grab, c.factor, (c.w - 256 * c.factor) / 2, (c.h - 384 * c.factor) / 2), "")
            << c.w << " x " << c.h;
    }
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

TEST_F(GameWindowTest, AutoScaleTakesTheLargestFactorThatFitsTheDesktop) {
    X11Driver::Display x;
    int screenW = 0, screenH = 0;
    std::tie(screenW, screenH) = x.ScreenSize();
    int factor = 1;
    while (256 * (factor + 1) + 16 <= screenW && 384 * (factor + 1) + 64 <= screenH) ++factor;
    Game g({});
    ASSERT_NE(g.window, 0u) << "display " << g.x.ok() << ", pid " << g.child.pid << ": " << g.child.Stderr();
    EXPECT_EQ(g.x.ClientSize(g.window), std::make_pair(256 * factor, 384 * factor))
        << "on a screen of " << screenW << " x " << screenH;
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

// Fullscreen with a window manager: --fullscreen, then Alt+Enter and F11 switch.
class WindowManagerTest : public GameWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("ZX_WINDOW_MANAGER")) GTEST_SKIP() << "needs a window manager (tests/with_wm.sh)";
        GameWindowTest::SetUp();
    }
};

TEST_F(WindowManagerTest, FullscreenFromTheStartAndBothKeysSwitchIt) {
    X11Driver::Display x;
    int screenW = 0, screenH = 0;
    std::tie(screenW, screenH) = x.ScreenSize();
    Game g({"--fullscreen", "--scale", "1"});
    ASSERT_NE(g.window, 0u) << "display " << g.x.ok() << ", pid " << g.child.pid << ": " << g.child.Stderr();
    EXPECT_EQ(g.x.AwaitSize(g.window, {screenW, screenH}, 3000), std::make_pair(screenW, screenH));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int factor = std::min(screenW / 256, screenH / 384);
    EXPECT_EQ(Compare(g.Grab(), factor, (screenW - 256 * factor) / 2, (screenH - 384 * factor) / 2), "");

    g.x.Focus(g.window);
    X11Driver::Run("xdotool key alt+Return");
    EXPECT_EQ(g.x.AwaitSize(g.window, {256, 384}, 3000), std::make_pair(256, 384));
    X11Driver::Run("xdotool key F11");
    EXPECT_EQ(g.x.AwaitSize(g.window, {screenW, screenH}, 3000), std::make_pair(screenW, screenH));
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

// In fullscreen a second window would hide behind the game: the area select is drawn in it.
TEST_F(WindowManagerTest, InFullscreenTheAreaSelectIsDrawnOverThePicture) {
    Game g({"--fullscreen"});
    ASSERT_NE(g.window, 0u) << g.child.Stderr();
    int screenW = 0, screenH = 0;
    std::tie(screenW, screenH) = g.x.ScreenSize();
    ASSERT_EQ(g.x.AwaitSize(g.window, {screenW, screenH}, 3000), std::make_pair(screenW, screenH));
    g.x.Focus(g.window);
    X11Driver::Run("xdotool keydown shift keydown Left; sleep 0.3; xdotool keyup Left keyup shift");
    const uint32_t kPanel = 0x0A1240;  // the panel's ground
    const int factor = std::min(screenW / 256, screenH / 384);
    auto panelShown = [&] {
        const Picture p = g.Grab();
        // The panel's ground just inside its top-left corner (the panel sits mid-picture).
        const int x = (screenW - 256 * factor) / 2 + (8 + 4) * factor;
        const int y = (screenH - 384 * factor) / 2 + (139 + 26) * factor;
        return p.At(x, y) == kPanel;
    };
    bool shown = false;
    for (int tries = 0; tries < 20 && !(shown = panelShown()); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(shown) << "no panel over the picture";
    EXPECT_EQ(g.x.Find("AREA SELECT", 300), 0u) << "a second window in fullscreen";
    X11Driver::Run("xdotool key Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(panelShown()) << "the panel outlived its answer";
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

}  // namespace
