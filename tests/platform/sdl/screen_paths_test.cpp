// The game window's two ways of drawing show the same picture: in software into the
// window's pixels, and through SDL's OpenGL renderer (here on Mesa's software rasteriser,
// forced, standing in for a graphics card). Frames at 1x, 2x, a sharp bilinear fullscreen
// and 4K, a note over each; where OpenGL's linear filter rounds differently a pixel on a
// smoothed edge may differ by a little, never more than the bound below. And left to itself the game does not take
// OpenGL that is itself software for a graphics card.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/view/fill_rule.h"
#include "platform/view/sdl_gpu/gpu_screen.h"
#include "platform/view/sdl_surface/surface_screen.h"

namespace {

constexpr int kW = 256, kH = 384;

// Pixel art's worst case: every pixel its own colour; and large blocks with hard edges.
std::vector<uint32_t> Frame(int kind) {
    std::mt19937 random(unsigned(kind) + 5);
    std::vector<uint32_t> pixels(size_t(kW) * size_t(kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels[size_t(y) * kW + size_t(x)] =
                kind == 0 ? random() & 0xffffffu : ((x / 8 + y / 8) % 2 ? 0xffffffu : 0x1020c0u);
    return pixels;
}

class ScreenPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the host has it
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(ScreenPathsTest, GraphicsCardAndSoftwareShowTheSamePixels) {
    struct Case {
        int w, h;
        int maxLevels;  // how far a channel may differ
    } const cases[] = {
        {256, 384, 0},  // 1x
        {512, 768, 0},  // 2x
        // Sharp bilinear: the software path's weights are 128ths and its sums rounded down (as
        // SDL's software renderer had them); Mesa's filter weighs in 256ths and rounds. Only
        // pixels on a smoothed edge differ, by at most 4 of 255 (measured: 3 on blocks, 4 on noise).
        {1920, 1080, 4},
        {3840, 2160, 0},  // 4K: 5x
    };
    const std::vector<uint32_t> note = Frame(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SDL_Window* window = SDL_CreateWindow("screen paths", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, c.w,
                                              c.h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::string why;
        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<uint32_t> frame = Frame(kind);
            const view::Picture picture{frame.data(), kW, kH}, small{note.data(), 40, 12};
            std::vector<uint32_t> soft, card;
            int sw = 0, sh = 0, cw = 0, ch = 0;
            {
                view::SurfaceScreen screen(window);
                ASSERT_TRUE(screen.Capture(picture, small, soft, sw, sh)) << SDL_GetError();
            }
            std::unique_ptr<view::Screen> gl = view::OpenGpuScreen(window, "opengl", false, why);
            ASSERT_TRUE(gl) << why;
            ASSERT_TRUE(gl->Capture(picture, small, card, cw, ch)) << SDL_GetError();
            gl.reset();
            ASSERT_EQ(std::make_pair(sw, sh), std::make_pair(c.w, c.h));
            ASSERT_EQ(std::make_pair(cw, ch), std::make_pair(c.w, c.h));
            int worst = 0;
            size_t differ = 0;
            for (size_t i = 0; i < soft.size(); ++i) {
                if (soft[i] == card[i]) continue;
                ++differ;
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(int((soft[i] >> shift) & 255) - int((card[i] >> shift) & 255)));
            }
            EXPECT_LE(worst, c.maxLevels) << differ << " of " << soft.size() << " pixels differ, frame " << kind;
            // The bound is the filter's rounding: most pixels, and every block's inside, agree.
            EXPECT_LE(differ * 4, soft.size()) << "frame " << kind;
            std::printf("%d x %d, frame %d: %zu of %zu pixels differ, by %d at most\n", c.w, c.h, kind, differ,
                        soft.size(), worst);
        }
        SDL_DestroyWindow(window);
    }
}

// In software a new frame redraws only the rows that changed: the window then holds what a
// whole redraw would give, note included.
TEST_F(ScreenPathsTest, SoftwareRedrawsOnlyChangesAndLosesNothing) {
    SDL_Window* window = SDL_CreateWindow("screen paths", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1920, 1080,
                                          SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const std::vector<uint32_t> first = Frame(0), note = Frame(1);
    std::vector<uint32_t> second = first;
    for (int x = 0; x < kW; ++x) second[size_t(150) * kW + size_t(x)] = 0xff00ffu;
    const view::Picture small{note.data(), 40, 12};
    std::vector<uint32_t> want, got;
    int w = 0, h = 0;
    view::SurfaceScreen fresh(window);
    ASSERT_TRUE(fresh.Capture({second.data(), kW, kH}, small, want, w, h));
    view::SurfaceScreen screen(window);
    ASSERT_TRUE(screen.Show({first.data(), kW, kH}, small, true));
    ASSERT_TRUE(screen.Show({second.data(), kW, kH}, small, false));
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    got.resize(size_t(w) * size_t(h));
    ASSERT_EQ(SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGB888,
                                got.data(), w * 4),
              0);
    for (uint32_t& p : got) p &= 0xffffffu;
    EXPECT_TRUE(got == want);
    SDL_DestroyWindow(window);
}

TEST_F(ScreenPathsTest, OpenGlOnASoftwareRasteriserIsNotTakenForAGraphicsCard) {
    SDL_Window* window =
        SDL_CreateWindow("screen paths", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 256, 384, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::string why;
    EXPECT_FALSE(view::OpenGpuScreen(window, "", true, why));
    EXPECT_NE(why.find("llvmpipe"), std::string::npos) << why;
    // Asked for by name, as a player may, it is used all the same.
    std::unique_ptr<view::Screen> chosen = view::OpenGpuScreen(window, "opengl", false, why);
    ASSERT_TRUE(chosen) << why;
    EXPECT_EQ(chosen->Name().rfind("opengl", 0), 0u) << chosen->Name();
    chosen.reset();
    SDL_DestroyWindow(window);
}

}  // namespace
