// The real game's window from outside: its size at each scale, crisp pixels after a resize
// (whole factors, or sharp bilinear where they leave too much unused), the command line,
// and fullscreen (which needs a window manager).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/version.h"
#include "platform/dialog/input_dialog.h"
#include "platform/view/fill_rule.h"
#include "tests/platform/sdl/x11_driver.h"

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

// A grab that shows the title filled by the fill rule: the rows it spans, its size and
// crisp pixels (each of the 1:1 picture's pixels a block of its own colour, smoothed only
// along the blocks' edges), or a message why not.
std::string CheckFill(const Picture& grab) {
    const Picture& one = TitleAtOne();
    const view::Fill fill = view::FillArea(grab.width, grab.height, one.width, one.height);
    if (!fill.smooth) return "the rule asks for a whole factor here";
    const int left = (grab.width - fill.width) / 2, top = (grab.height - fill.height) / 2;
    size_t lit = 0, exact = 0, outside = 0;
    for (int y = 0; y < grab.height; ++y) {
        for (int x = 0; x < grab.width; ++x) {
            const uint32_t c = grab.At(x, y);
            const int px = x - left, py = y - top;
            if (px < 0 || py < 0 || px >= fill.width || py >= fill.height) {
                outside += c != 0;
                continue;
            }
            // The 1:1 pixel under this one's centre.
            const uint32_t want = one.At(int((px + 0.5) * one.width / fill.width), int((py + 0.5) * one.height / fill.height));
            if (want == 0 && c == 0) continue;
            ++lit;
            exact += c == want;
        }
    }
    if (outside) return std::to_string(outside) + " lit pixels outside the picture's place";
    if (lit < 1000) return "nothing drawn";
    // Sharp bilinear keeps about two thirds exact here, smoothing from 1:1 about three eighths.
    if (exact * 20 < lit * 11)
        return "blurred: " + std::to_string(exact) + " of " + std::to_string(lit) + " pixels exact";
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
    // A window of 2x (with a frame) is taller than the test's screen: resized to it instead.
    Game g({"--scale", "1"});
    ASSERT_NE(g.window, 0u) << "display " << g.x.ok() << ", pid " << g.child.pid << ": " << g.child.Stderr();

    struct Case {
        int w, h, factor;
    } const cases[] = {{512, 768, 2}, {300, 400, 1}, {600, 500, 1}, {520, 768, 2}, {1000, 768, 2}};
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

// Where whole factors leave more than a quarter of the window's limiting side unused.
TEST_F(GameWindowTest, ResizedWhereWholeFactorsLeaveTooMuchThePictureFillsItCrisply) {
    Game g({"--scale", "1"});
    ASSERT_NE(g.window, 0u) << g.child.Stderr();
    for (auto [w, h] : {std::pair{600, 700}, std::pair{790, 760}}) {
        g.x.Resize(g.window, w, h);
        ASSERT_EQ(g.x.AwaitSize(g.window, {w, h}, 3000), std::make_pair(w, h));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(CheckFill(g.Grab()), "") << w << " x " << h;
    }
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

// A player may choose SDL's renderer: OpenGL (Mesa's software rasteriser here) draws the
// title as the software path does, and a resize keeps it playing.
TEST_F(GameWindowTest, ARendererThePlayerChoosesShowsTheSamePicture) {
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    Game g({"--scale", "1"});
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_NE(g.window, 0u) << g.child.Stderr();
    EXPECT_EQ(Compare(g.Grab(), 1, 0, 0), "");
    g.x.Resize(g.window, 512, 768);
    ASSERT_EQ(g.x.AwaitSize(g.window, {512, 768}, 3000), std::make_pair(512, 768));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Compare(g.Grab(), 2, 0, 0), "");
    EXPECT_EQ(g.child.Stderr().find("drawing in software"), std::string::npos) << g.child.Stderr();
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

// A factor asked for that the desktop cannot hold gives the largest that fits, and says so.
TEST_F(GameWindowTest, AScaleLargerThanTheDesktopGivesTheLargestThatFits) {
    X11Driver::Display x;
    int screenW = 0, screenH = 0;
    std::tie(screenW, screenH) = x.ScreenSize();
    const int fits = view::WholeFactor(screenW - 16, screenH - 64, 256, 384);
    for (int asked : {fits, 16}) {
        Game g({"--scale", std::to_string(asked)});
        ASSERT_NE(g.window, 0u) << g.child.Stderr();
        EXPECT_EQ(g.x.ClientSize(g.window), std::make_pair(256 * fits, 384 * fits)) << "--scale " << asked;
        EXPECT_TRUE(g.Close()) << g.child.Stderr();
        const std::string err = g.child.Stderr();
        if (asked == fits) {
            EXPECT_EQ(err.find("--scale"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("zandorax: --scale 16 is larger than the desktop"), std::string::npos) << err;
            EXPECT_NE(err.find("using " + std::to_string(fits) + "\n"), std::string::npos) << err;
        }
    }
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
    // 1920 x 1080: 2x would use 768 lines; the picture fills the height instead.
    ASSERT_EQ(std::make_pair(screenW, screenH), std::make_pair(1920, 1080)) << "with_wm.sh gives this screen";
    EXPECT_GE(view::FillArea(screenW, screenH, 256, 384).height, 1000);
    EXPECT_EQ(CheckFill(g.Grab()), "");

    g.x.Focus(g.window);
    X11Driver::Run("xdotool key alt+Return");
    EXPECT_EQ(g.x.AwaitSize(g.window, {256, 384}, 3000), std::make_pair(256, 384));
    X11Driver::Run("xdotool key F11");
    EXPECT_EQ(g.x.AwaitSize(g.window, {screenW, screenH}, 3000), std::make_pair(screenW, screenH));
    EXPECT_TRUE(g.Close()) << g.child.Stderr();
}

// In a window the area select is a dialog of the game's, at the game's factor.
TEST_F(WindowManagerTest, TheAreaSelectIsADialogOfTheGameAtItsFactor) {
    Game g({"--scale", "2"});
    ASSERT_NE(g.window, 0u) << g.child.Stderr();
    ASSERT_EQ(g.x.ClientSize(g.window), std::make_pair(512, 768));
    g.x.Focus(g.window);
    X11Driver::Run("xdotool keydown shift keydown Left; sleep 0.3; xdotool keyup Left keyup shift");
    const Window dialog = g.x.Find("AREA SELECT", 5000);
    ASSERT_NE(dialog, 0u) << "no dialog window";
    using dialog::DialogLayout::kHeight;
    using dialog::DialogLayout::kWidth;
    EXPECT_EQ(g.x.AwaitSize(dialog, {2 * kWidth, 2 * kHeight}, 3000), std::make_pair(2 * kWidth, 2 * kHeight));
    EXPECT_EQ(g.x.AtomNames(dialog, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    EXPECT_EQ(g.x.TransientFor(dialog), g.window);
    // The window manager offers no way to change its size.
    const std::vector<std::string> actions = g.x.AtomNames(dialog, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), actions.end());
    for (const std::string& action : actions)
        EXPECT_TRUE(action.find("MAXIMIZE") == std::string::npos && action.find("RESIZE") == std::string::npos)
            << action;
    const auto [gx, gy] = g.x.Position(g.window);
    const auto [dx, dy] = g.x.Position(dialog);
    // Centred, give or take the title bar the window manager puts above the client.
    EXPECT_NEAR(dx + kWidth, gx + 256, 4);
    EXPECT_NEAR(dy + kHeight, gy + 384, 24);
    // Its text is drawn at the game's factor: the panel's 1:1 picture, each pixel doubled.
    int w = 0, h = 0;
    const std::vector<uint32_t> p = g.x.Grab(dialog, w, h);
    ASSERT_EQ(p.size(), size_t(2 * kWidth) * size_t(2 * kHeight));
    size_t unpaired = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const uint32_t c = p[size_t(y) * size_t(w) + size_t(x)];
            unpaired += p[size_t(y) * size_t(w) + size_t(x + 1)] != c || p[size_t(y + 1) * size_t(w) + size_t(x)] != c;
        }
    EXPECT_LT(unpaired, 20u) << "the panel is not drawn at twice its size";
    X11Driver::Run("xdotool key Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
    const view::Fill fill = view::FillArea(screenW, screenH, 256, 384);
    auto panelShown = [&] {
        const Picture p = g.Grab();
        // The panel's ground just inside its top-left corner (the panel sits mid-picture).
        const int x = (screenW - fill.width) / 2 + (8 + 6) * fill.width / 256;
        const int y = (screenH - fill.height) / 2 + (139 + 28) * fill.height / 384;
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
