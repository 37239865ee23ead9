// The enclosed backdrops: a misty forest interior and deep water. Both keep the middle
// of the playfield open and put their darkest shapes at the sides and the bottom.
#include <cmath>

#include "tools/assets/backdrop_scenes.h"

namespace Assets {
namespace {

constexpr float W = Canvas::W;
constexpr float H = Canvas::H;

// Where a trunk's axis is at height y.
float TrunkAxis(float x0, float lean, float y, uint32_t seed) {
    return x0 + lean * (y - H) + 3 * (Noise(y / 60.0f, 0.5f, seed) - 0.5f);
}

// One trunk from the top to the ground, flaring into roots, its right side catching the
// light that falls from the upper right. A few limbs reach out and up.
void Trunk(Canvas& c, Rng& rng, float x0, float width, Rgb colour, float lit, int limbs) {
    const float lean = rng.Range(-0.025f, 0.025f);
    const uint32_t seed = uint32_t(rng.Next());
    for (int i = 0; i < limbs; ++i) {
        const float y = rng.Range(40, 250), side = rng.Uniform() < 0.5f ? -1.0f : 1.0f;
        const float len = rng.Range(8, 18) * (0.6f + width / 20), x = TrunkAxis(x0, lean, y, seed);
        const float mx = x + side * len * 0.6f, my = y - len * 0.3f;  // a bend halfway
        Limb(c, x, y, width * 0.35f, mx, my, width * 0.2f, colour);
        Limb(c, mx, my, width * 0.2f, mx + side * len * 0.4f, my - len * 0.7f, 0.6f, colour);
    }
    for (int y = 0; y < Canvas::H; ++y) {
        const float fy = float(y), xc = TrunkAxis(x0, lean, fy, seed);
        const float flare = Smooth(H - 80, H - 10, fy);
        const float half = width * 0.5f * (1 + 1.1f * flare * flare);
        for (int x = int(xc - half) - 1; x <= int(xc + half) + 1; ++x) {
            const float u = (float(x) + 0.5f - xc) / half;  // -1 left edge, +1 right edge
            const float cover = Clamp01(half - std::fabs(float(x) + 0.5f - xc) + 0.5f);
            const float bark = 0.75f + 0.5f * Noise(float(x - int(xc)) * 0.9f, fy / 9.0f, seed + 7);
            const float shade = (1 + lit * Smooth(0.2f, 0.9f, u)) * (1 - 0.3f * u * u) * bark;
            c.Over(x, y, colour * shade, cover);
        }
    }
}

// A fern: fronds arching out of one root, each lined with leaflets.
void Fern(Canvas& c, Rng& rng, float x0, float y0, float size, Rgb colour) {
    for (int f = 0; f < 6; ++f) {
        const float a0 = -1.57f + rng.Range(-1.1f, 1.1f), bend = a0 < -1.57f ? -0.09f : 0.09f;
        float x = x0, y = y0, a = a0;
        const int steps = int(size * rng.Range(0.6f, 1.0f));
        for (int s = 0; s < steps; ++s) {
            const float t = float(s) / float(steps);
            const float nx = x + std::cos(a) * 1.5f, ny = y + std::sin(a) * 1.5f;
            Limb(c, x, y, 1.4f * (1 - t) + 0.4f, nx, ny, 1.4f * (1 - t) + 0.4f, colour);
            if (s % 2 == 1 && t < 0.9f) {
                const float leaf = 4.5f * (1 - t);
                Limb(c, nx, ny, 1.0f, nx + std::cos(a - 1.1f) * leaf, ny + std::sin(a - 1.1f) * leaf, 0.3f, colour);
                Limb(c, nx, ny, 1.0f, nx + std::cos(a + 1.1f) * leaf, ny + std::sin(a + 1.1f) * leaf, 0.3f, colour);
            }
            x = nx;
            y = ny;
            a += bend;
        }
    }
}

}  // namespace

void PaintForest(Canvas& c) {
    Rng rng(0x5EED0003u);
    const std::vector<Rgb> fog = {{0.030f, 0.052f, 0.050f}, {0.046f, 0.082f, 0.072f}, {0.050f, 0.088f, 0.070f},
                                  {0.032f, 0.054f, 0.042f}};
    c.Each([&](int x, int y, Rgb& p) {
        p = Ramp(fog, float(y) / H) * (0.85f + 0.3f * Fbm(x / 60.0f, y / 40.0f, 90, 4));
    });
    Glow(c, 150, 110, 110, {0.045f, 0.065f, 0.040f});
    // Depth by layers: each nearer row of trees darker and wider than the last.
    for (int i = 0; i < 22; ++i)
        Trunk(c, rng, rng.Range(-4, W + 4), rng.Range(2, 5), {0.036f, 0.064f, 0.054f}, 0.3f, 0);
    c.Each([&](int x, int y, Rgb& p) {  // light slanting down from the upper right
        const float shaft = Smooth(0.55f, 0.82f, Noise((float(x) + 0.38f * float(y)) / 13.0f, 0.5f, 91));
        const float fade = std::pow(1 - float(y) / H, 1.3f);
        p = p + Rgb{0.040f, 0.058f, 0.034f} * (shaft * fade * (0.6f + 0.4f * Fbm(x / 30.0f, y / 30.0f, 92, 3)));
    });
    for (int i = 0; i < 9; ++i)
        Trunk(c, rng, rng.Range(0, W), rng.Range(5, 8), {0.022f, 0.040f, 0.034f}, 0.8f, 1);
    auto mist = [&](float from, float amount) {
        c.Each([&](int x, int y, Rgb& p) {
            const float a = Smooth(from, from + 110, float(y)) * (0.5f + 0.5f * Fbm(x / 45.0f, y / 12.0f, 93, 4));
            p = Mix(p, Rgb{0.080f, 0.124f, 0.098f}, amount * a);
        });
    };
    mist(220, 0.55f);
    const float mids[] = {48, 100, 168, 214};
    for (float x : mids) Trunk(c, rng, x + rng.Range(-8, 8), rng.Range(9, 13), {0.012f, 0.022f, 0.019f}, 1.4f, 3);
    mist(280, 0.25f);
    // Leaves overhead with the sky's glow breaking through.
    c.Each([&](int x, int y, Rgb& p) {
        const float edge = Smooth(90, 0, std::min(float(x), W - float(x))) * Smooth(150, 10, float(y));
        const float leafy = Fbm(x / 22.0f, y / 16.0f, 95, 5);
        const float cover = Smooth(-0.06f, 0.06f, (leafy - 0.5f) * 1.6f + 0.32f + 0.3f * edge - float(y) / 55.0f);
        p = p + Rgb{0.040f, 0.066f, 0.048f} * (std::exp(-float(y) / 40.0f) * (1 - cover));
        p = Mix(p, Rgb{0.006f, 0.013f, 0.010f}, cover);
    });
    const Rgb ground{0.007f, 0.013f, 0.010f};
    auto groundTop = [](float x) { return 358 + 10 * Fbm(x / 50.0f, 0.5f, 97, 4); };
    Silhouette(c, groundTop, ground);
    for (int i = 0; i < 16; ++i) {
        const float x = rng.Range(0, W);
        Fern(c, rng, x, groundTop(x) + 3, rng.Range(8, 16), ground);
    }
    // Fireflies drifting low over the ground, faint next to any bullet.
    for (int i = 0; i < 14; ++i) {
        const float x = rng.Range(10, W - 10), y = rng.Range(200, 345);
        Glow(c, x, y, 0.6f, {0.30f, 0.38f, 0.10f});
        Glow(c, x, y, 3.0f, {0.035f, 0.045f, 0.010f});
    }
    Vignette(c, 0.3f);
}

void PaintDeepWater(Canvas& c) {
    Rng rng(0x5EED0004u);
    const std::vector<Rgb> water = {{0.020f, 0.115f, 0.145f}, {0.013f, 0.072f, 0.112f}, {0.008f, 0.046f, 0.088f},
                                    {0.005f, 0.030f, 0.066f}, {0.004f, 0.020f, 0.048f}};
    c.Each([&](int x, int y, Rgb& p) {
        const float fy = float(y);
        p = Ramp(water, fy / H) + Rgb{0.03f, 0.08f, 0.08f} * std::exp(-fy / 30);
        // Rays fanning down from the surface far above.
        const float a = std::atan2(float(x) - 150, fy + 260);
        const float rays = Smooth(0.5f, 0.85f, Fbm(a * 18, 0.3f, 101, 3)) * (0.5f + 0.5f * Noise(a * 40, fy / 200, 102));
        p = p + Rgb{0.025f, 0.080f, 0.085f} * (rays * std::exp(-fy / 150));
        // The rippled underside of the surface.
        const float r1 = 1 - std::fabs(2 * Noise(x / 9.0f, fy / 3.0f, 103) - 1);
        const float r2 = 1 - std::fabs(2 * Noise(x / 13.0f + 4, fy / 4.0f, 104) - 1);
        p = p + Rgb{0.08f, 0.16f, 0.16f} * (std::pow(r1 * r2, 6.0f) * std::exp(-fy / 16));
    });
    for (int i = 0; i < 320; ++i) {
        const float y = rng.Range(0, H);
        Star(c, rng.Range(0, W), y, (0.03f + 0.10f * rng.Uniform()) * (1 - 0.5f * y / H), {0.6f, 0.85f, 0.9f});
    }
    // A far cliff fading into the blue on the right, a near spire on the left.
    c.Each([&](int x, int y, Rgb& p) {
        const float fy = float(y);
        const float reach = (18 + 50 * Smooth(130, 330, fy)) * std::sqrt(Smooth(110, 175, fy)) +
                            16 * (Fbm(fy / 40.0f, 2.5f, 121, 4) - 0.5f);
        p = Mix(p, Rgb{0.004f, 0.020f, 0.042f}, Clamp01(float(x) + 0.5f - (W - reach)));
        const float spire = 30 * std::sqrt(Smooth(215, 320, fy)) + 10 * (Fbm(fy / 30.0f, 6.5f, 122, 4) - 0.5f);
        const float inSpire = Clamp01(spire - float(x) - 0.5f);
        p = Mix(p, Rgb{0.002f, 0.007f, 0.013f}, inSpire);
        p = p + Rgb{0.010f, 0.034f, 0.040f} * (inSpire * Smooth(3, 0, spire - float(x)));
    });
    auto far = [](float x) { return 322 + 28 * Fbm(x / 70.0f, 0.5f, 111, 5); };
    auto near = [](float x) { return 352 + 22 * Fbm(x / 45.0f, 4.5f, 112, 5); };
    Silhouette(c, far, {0.005f, 0.024f, 0.048f});
    Silhouette(c, near, {0.001f, 0.005f, 0.010f});
    for (int x = 0; x < Canvas::W; ++x) {
        const float top = near(float(x) + 0.5f);
        for (int d = 0; d < 3; ++d) c.Add(x, int(top) + d + 1, Rgb{0.012f, 0.040f, 0.045f} * (1 - float(d) / 3));
    }
    // Kelp swaying at the sides, a leaf every few pixels.
    const Rgb kelp{0.002f, 0.012f, 0.014f};
    const float roots[] = {8, 22, 40, 204, 226, 246};
    for (float x0 : roots) {
        const float base = near(x0) + 4, len = rng.Range(70, 170), amp = rng.Range(4, 9), phase = rng.Range(0, 6.28f);
        auto xAt = [=](float y) { return x0 + amp * std::sin((base - y) / 22 + phase) * (base - y) / len; };
        for (float y = base; y > base - len; y -= 2)
            Limb(c, xAt(y), y, 2.6f - 1.4f * (base - y) / len, xAt(y - 2), y - 2, 2.6f - 1.4f * (base - y + 2) / len, kelp);
        float side = 1;
        for (float y = base - 10; y > base - len + 6; y -= rng.Range(7, 11), side = -side)
            Limb(c, xAt(y), y, 3.4f, xAt(y) + side * 9, y - 6, 0.8f, kelp);
    }
    Vignette(c, 0.35f);
}

}  // namespace Assets
