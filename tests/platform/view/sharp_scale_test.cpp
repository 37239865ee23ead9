// The one-pass scaler against the two passes it replaced (SDL's software renderer: nearest
// into a texture a whole factor larger, then its linear stretch into the screen), pixel for
// pixel, at whole factors, at sharp bilinear sizes either side limits, and smaller than the
// picture; the note over the picture, by nearest neighbour, as well.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/view/fill_rule.h"
#include "platform/view/sharp_scale.h"

namespace {

constexpr int kW = 256, kH = 384;

// Pixel art's worst case for rounding: every pixel its own colour, with the channels' ends.
std::vector<uint32_t> Picture(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (uint32_t& p : pixels) p = random() & 0xffffffu;
    pixels[0] = 0xffffffu;
    pixels[1] = 0;
    return pixels;
}

struct Shown {
    std::vector<uint32_t> pixels;  // the whole area
    SDL_Rect rect{};
};

// What the software renderer drew: the picture by the fill rule, the note over it.
Shown BySdl(const std::vector<uint32_t>& picture, int areaW, int areaH, const std::vector<uint32_t>& note, int noteW,
            int noteH, const SDL_Rect& noteAt) {
    Shown shown;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, areaW, areaH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) return shown;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const view::Fill fill = view::FillArea(areaW, areaH, kW, kH);
    shown.rect = {(areaW - fill.width) / 2, (areaH - fill.height) / 2, fill.width, fill.height};
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    SDL_Texture* noteTexture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, noteW, noteH);
    SDL_UpdateTexture(texture, nullptr, picture.data(), kW * 4);
    SDL_UpdateTexture(noteTexture, nullptr, note.data(), noteW * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* big = nullptr;
    if (fill.smooth) {
        big = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kW * fill.factor,
                                kH * fill.factor);
        SDL_SetTextureScaleMode(big, SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer, big);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_RenderCopy(renderer, big ? big : texture, nullptr, &shown.rect);
    SDL_RenderCopy(renderer, noteTexture, nullptr, &noteAt);
    SDL_RenderFlush(renderer);
    shown.pixels.resize(size_t(areaW) * size_t(areaH));
    for (int y = 0; y < areaH; ++y)
        for (int x = 0; x < areaW; ++x)
            shown.pixels[size_t(y) * size_t(areaW) + size_t(x)] =
                static_cast<const uint32_t*>(screen->pixels)[size_t(y) * size_t(screen->pitch / 4) + size_t(x)] &
                0xffffffu;
    if (big) SDL_DestroyTexture(big);
    SDL_DestroyTexture(noteTexture);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    return shown;
}

TEST(SharpScaleTest, SameAsTheTwoPassesItReplaces) {
    struct Case {
        int areaW, areaH;
        bool smooth;
    } const cases[] = {
        {1920, 1080, true},   // the common fullscreen: three times, down to 720 x 1080
        {1100, 1100, true},   // the height limits, 2x would leave 30 %
        {400, 2000, true},    // the width limits
        {800, 600, true},     // twice, then down
        {200, 300, true},     // smaller than the picture
        {513, 769, false},    // one whole factor: blocks, one spare line each way
        {3840, 2160, false},  // 4K at 5x
    };
    const std::vector<uint32_t> picture = Picture(kW, kH, 7);
    const int noteW = 61, noteH = 17;
    const std::vector<uint32_t> note = Picture(noteW, noteH, 11);
    view::SharpScale scale;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areaW) + " x " + std::to_string(c.areaH));
        const view::Fill fill = view::FillArea(c.areaW, c.areaH, kW, kH);
        ASSERT_EQ(fill.smooth, c.smooth);
        // The note as the host places it: 8 picture pixels in, at the picture's scale.
        const double sx = double(fill.width) / kW, sy = double(fill.height) / kH;
        const SDL_Rect rect{(c.areaW - fill.width) / 2, (c.areaH - fill.height) / 2, fill.width, fill.height};
        const SDL_Rect noteAt{rect.x + int(8 * sx), rect.y + int(8 * sy), int(noteW * sx), int(noteH * sy)};
        const Shown want = BySdl(picture, c.areaW, c.areaH, note, noteW, noteH, noteAt);
        ASSERT_FALSE(want.pixels.empty()) << SDL_GetError();

        std::vector<uint32_t> got(want.pixels.size(), 0);
        scale.Prepare(kW, kH, fill);
        scale.Draw(picture.data(), {got.data() + size_t(rect.y) * size_t(c.areaW) + size_t(rect.x), c.areaW});
        view::StretchNearest(note.data(), noteW, noteH,
                             {got.data() + size_t(noteAt.y) * size_t(c.areaW) + size_t(noteAt.x), c.areaW}, noteAt.w,
                             noteAt.h);
        size_t differ = 0, first = got.size();
        for (size_t i = 0; i < got.size(); ++i) {
            if ((got[i] & 0xffffffu) == want.pixels[i]) continue;
            if (!differ++) first = i;
        }
        EXPECT_EQ(differ, 0u) << "first at (" << first % size_t(c.areaW) << ", " << first / size_t(c.areaW) << ")";
    }
}

// The weights are kept per size: a frame at another size after a first one is drawn afresh.
TEST(SharpScaleTest, ANewSizeIsMadeAfresh) {
    const std::vector<uint32_t> picture = Picture(kW, kH, 3);
    view::SharpScale once, twice;
    const view::Fill big = view::FillArea(1920, 1080, kW, kH), small = view::FillArea(800, 600, kW, kH);
    std::vector<uint32_t> a(size_t(big.width) * size_t(big.height)), b(a.size());
    twice.Prepare(kW, kH, big);
    twice.Draw(picture.data(), {b.data(), big.width});
    twice.Prepare(kW, kH, small);
    twice.Draw(picture.data(), {b.data(), small.width});
    once.Prepare(kW, kH, small);
    once.Draw(picture.data(), {a.data(), small.width});
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + small.width * small.height, b.begin()));
}

// A frame drawn over the last one with only its changed rows gives the whole frame: at a
// sharp bilinear size (a changed row shows in the rows mixing it with a neighbour too) and
// at a whole factor, and the rows it reports are exactly those that differ.
TEST(SharpScaleTest, OnlyTheChangedRowsAreDrawnAndTheyAreEnough) {
    std::vector<uint32_t> before = Picture(kW, kH, 5), after = before;
    std::vector<uint8_t> changed(kH, 0);
    for (int y : {0, 1, 77, 200, 201, 202, 383}) {
        changed[size_t(y)] = 1;
        for (int x = 0; x < kW; x += 3) after[size_t(y) * kW + size_t(x)] ^= 0x804020u;
    }
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const view::Fill fill = view::FillArea(w, h, kW, kH);
        view::SharpScale scale;
        scale.Prepare(kW, kH, fill);
        std::vector<uint32_t> whole(size_t(fill.width) * size_t(fill.height)), partly(whole.size());
        scale.Draw(after.data(), {whole.data(), fill.width});
        scale.Draw(before.data(), {partly.data(), fill.width});
        const std::vector<uint32_t> old = partly;
        scale.Draw(after.data(), {partly.data(), fill.width}, &changed);
        EXPECT_TRUE(partly == whole);
        std::vector<std::pair<int, int>> spans;
        scale.ShownRows(changed, spans);
        std::vector<uint8_t> reported(size_t(fill.height), 0);
        for (const auto& [first, end] : spans)
            for (int y = first; y < end; ++y) reported[size_t(y)] = 1;
        for (int y = 0; y < fill.height; ++y) {
            const auto row = [&](const std::vector<uint32_t>& p) { return p.begin() + ptrdiff_t(y) * fill.width; };
            const bool differs = !std::equal(row(old), row(old) + fill.width, row(whole));
            // A reported row may come out the same (a mix that hides the change), never the other way.
            EXPECT_TRUE(!differs || reported[size_t(y)]) << "row " << y << " changed unreported";
        }
    }
}

}  // namespace
