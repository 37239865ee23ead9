// The open-sky backdrops: a starry night over hills, dusk clouds over the sea, and a
// nebula in deep space. Dark and calm on purpose: bright sprites must read over them.
#include <cmath>

#include "tools/assets/backdrop_scenes.h"

namespace Assets {
namespace {

constexpr float W = Canvas::W;
constexpr float H = Canvas::H;

// Distance of (x, y) from the line through (ax, ay) and (bx, by).
float LineDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return std::fabs((x - ax) * dy - (y - ay) * dx) / std::sqrt(dx * dx + dy * dy);
}

// A disc of colour with an anti-aliased edge, 4 x 4 samples per pixel; shade(nx, ny) is
// the colour at the normalised point (nx, ny) of the disc.
template <class ShadeFn>
void Disc(Canvas& c, float cx, float cy, float r, ShadeFn shade) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            Rgb sum;
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float nx = (float(x) + (float(sx) + 0.5f) / 4 - cx) / r;
                    const float ny = (float(y) + (float(sy) + 0.5f) / 4 - cy) / r;
                    if (nx * nx + ny * ny > 1) continue;
                    sum = sum + shade(nx, ny);
                    ++hits;
                }
            if (hits) c.Over(x, y, sum * (1.0f / float(hits)), float(hits) / 16.0f);
        }
}

// A small fir on a ridge: a ragged cone with its tip at (x, baseY - height).
void Fir(Canvas& c, Rng& rng, float x, float baseY, float height, Rgb colour) {
    for (int y = int(baseY - height); y <= int(baseY) + 2; ++y) {
        const float t = (float(y) - (baseY - height)) / height;  // 0 at the tip
        // Tiers of branches: the half-width saws back at each tier.
        const float tier = std::fmod(t * 4.0f, 1.0f);
        const float half = 0.5f + height * 0.26f * t * (0.65f + 0.35f * tier) + rng.Range(-0.3f, 0.3f);
        for (int px = int(x - half) - 1; px <= int(x + half) + 1; ++px) {
            const float edge = half - std::fabs(float(px) + 0.5f - x);
            c.Over(px, y, colour, Clamp01(edge + 0.5f));
        }
    }
}

}  // namespace

void PaintStarryHills(Canvas& c) {
    Rng rng(0x5EED0001u);
    const std::vector<Rgb> sky = {
        {0.008f, 0.011f, 0.038f}, {0.014f, 0.020f, 0.062f}, {0.030f, 0.043f, 0.105f}, {0.066f, 0.080f, 0.150f}};
    auto band = [](float x, float y) {  // the Milky Way's glow, 0..1
        const float d = LineDistance(x, y, -20, 30, 276, 250);
        return std::exp(-(d / 40) * (d / 40)) * Smooth(320, 200, y);
    };
    c.Each([&](int x, int y, Rgb& p) {
        const float t = Clamp01(float(y) / 300.0f);
        p = Ramp(sky, t * t * 0.7f + t * 0.3f) * (0.85f + 0.3f * Fbm(x / 70.0f, y / 50.0f, 11, 4));
        const float b = band(float(x), float(y));
        const float cloud = Fbm(x / 38.0f, y / 38.0f, 21, 5);
        const float dust = Smooth(0.5f, 0.7f, Fbm(x / 16.0f, y / 16.0f, 31, 4));
        const float light = b * (0.25f + cloud) * (1.0f - 0.75f * dust * b);
        p = p + Mix(Rgb{0.060f, 0.062f, 0.100f}, Rgb{0.095f, 0.080f, 0.085f}, Smooth(0.6f, 1.0f, b)) * light;
    });
    // Stars crowd into the band; near the horizon the air dims them.
    for (int i = 0; i < 1400; ++i) {
        const float x = rng.Range(0, W), y = rng.Range(0, 300);
        const float b = band(x, y);
        const float u = rng.Uniform();
        const float haze = 0.35f + 0.65f * Smooth(300, 170, y);
        if (i < 420) {
            Star(c, x, y, (0.08f + 0.85f * std::pow(u, 7.0f)) * haze, StarTint(rng));
        } else if (rng.Uniform() < b) {
            Star(c, x, y, (0.04f + 0.10f * u) * haze, StarTint(rng));
        }
    }
    // A thin crescent moon with earthshine on its dark side.
    Glow(c, 198, 62, 20, {0.030f, 0.034f, 0.050f});
    Disc(c, 198, 62, 8.5f, [](float nx, float ny) {
        const float sx = nx + 0.42f, sy = ny + 0.30f;  // the shadowing disc
        const float lit = Smooth(1.0f, 1.18f, sx * sx + sy * sy);
        return Mix(Rgb{0.040f, 0.046f, 0.075f}, Rgb{0.66f, 0.64f, 0.54f}, lit);
    });
    // Three ridges, farther ones paler, with mist pooled in the valleys between.
    const Rgb mist{0.062f, 0.076f, 0.130f};
    auto ridge1 = [](float x) { return 250 + 60 * Fbm(x / 80.0f, 0.5f, 41, 5); };
    auto ridge2 = [](float x) { return 296 + 34 * Fbm(x / 70.0f, 3.5f, 43, 5); };
    auto ridge3 = [](float x) { return 336 + 26 * Fbm(x / 58.0f, 7.5f, 47, 5); };
    Silhouette(c, ridge1, {0.036f, 0.048f, 0.094f});
    auto pool = [&](float base) {
        c.Each([&](int x, int y, Rgb& p) {
            const float a = Smooth(base - 34, base + 6, float(y)) * Smooth(base + 40, base + 6, float(y));
            p = Mix(p, mist, 0.45f * a * (0.5f + 0.5f * Fbm(x / 50.0f, y / 10.0f, 53, 4)));
        });
    };
    pool(300);
    Silhouette(c, ridge2, {0.020f, 0.028f, 0.058f});
    // A few lit windows of a far village.
    for (int i = 0; i < 7; ++i) {
        const float x = rng.Range(20, 236);
        const float y = ridge2(x) + rng.Range(4, 14);
        if (y > ridge3(x) - 3) continue;
        Glow(c, x, y, 0.5f, {0.55f, 0.38f, 0.14f});
        Glow(c, x, y, 2.5f, {0.030f, 0.020f, 0.008f});
    }
    pool(340);
    const Rgb nearest{0.007f, 0.010f, 0.020f};
    Silhouette(c, ridge3, nearest);
    for (float x = 2; x < W; x += rng.Range(3, 8)) {
        if (Noise(x / 26.0f, 1.5f, 59) < 0.5f) continue;
        Fir(c, rng, x, ridge3(x) + 2, rng.Range(7, 17), nearest);
    }
    Vignette(c, 0.35f);
}

void PaintDuskClouds(Canvas& c) {
    Rng rng(0x5EED0002u);
    constexpr float sunX = 150, horizon = 344;
    const std::vector<Rgb> sky = {{0.020f, 0.018f, 0.060f}, {0.045f, 0.028f, 0.090f}, {0.110f, 0.046f, 0.115f},
                                  {0.220f, 0.082f, 0.100f}, {0.320f, 0.135f, 0.070f}};
    c.Each([&](int x, int y, Rgb& p) {
        p = Ramp(sky, float(y) / horizon);
        const float dx = (float(x) - sunX) / 150, dy = (float(y) - horizon) / 90;
        p = p + Rgb{0.16f, 0.07f, 0.02f} * std::exp(-(dx * dx + dy * dy));
    });
    for (int i = 0; i < 90; ++i) {
        const float x = rng.Range(0, W), y = rng.Range(0, 170);
        Star(c, x, y, (0.08f + 0.5f * std::pow(rng.Uniform(), 5.0f)) * Smooth(170, 30, y), StarTint(rng));
    }
    // Long stratus bands: density first, so each cloud's underside can catch the sun.
    struct Band {
        float y, half;
    };
    const Band bands[] = {{62, 22}, {132, 26}, {198, 22}, {254, 18}, {300, 12}};
    std::vector<float> cover(size_t(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float best = 0;
            for (int k = 0; k < 5; ++k) {
                const float d = (float(y) - bands[k].y) / bands[k].half;
                const float w = std::exp(-d * d);
                const float shape = Fbm(x / 120.0f + float(k) * 3.1f, y / 15.0f, 60 + k, 5) +
                                    0.3f * Fbm(x / 28.0f, y / 7.0f, 70 + k, 3);
                best = std::max(best, Smooth(0.62f, 0.9f, shape * (0.45f + 0.75f * w) + 0.12f * w));
            }
            cover[size_t(y) * Canvas::W + size_t(x)] = best;
        }
    c.Each([&](int x, int y, Rgb& p) {
        const float a = cover[size_t(y) * Canvas::W + size_t(x)];
        if (a <= 0) return;
        const float below = y + 3 < H ? cover[size_t(y + 3) * Canvas::W + size_t(x)] : 0;
        const float t = float(y) / horizon;
        const Rgb body = Mix(Rgb{0.050f, 0.030f, 0.080f}, Rgb{0.140f, 0.052f, 0.070f}, t * t);
        const float dx = (float(x) - sunX) / 160, dy = (float(y) - horizon) / 200;
        const float sun = std::exp(-(dx * dx + dy * dy));
        const float rim = Clamp01((a - below) * 2.5f) * sun;
        p = Mix(p, body, a * 0.92f) + Rgb{0.50f, 0.20f, 0.07f} * (rim * a);
    });
    // The sea: the last of the sun laid on the water in broken streaks.
    c.Each([&](int x, int y, Rgb& p) {
        if (y < horizon) return;
        const float depth = (float(y) - horizon) / (H - horizon);
        p = Mix(Rgb{0.070f, 0.034f, 0.060f}, Rgb{0.018f, 0.014f, 0.032f}, std::sqrt(depth));
        const float spread = 10 + 60 * depth;
        const float beam = std::exp(-std::pow((float(x) - sunX) / spread, 2.0f));
        const float glint = Smooth(0.55f, 0.8f, Noise(x / (3.0f + 9 * depth), y * 0.7f, 77));
        p = p + Rgb{0.36f, 0.14f, 0.04f} * (beam * glint * (1 - 0.6f * depth));
    });
    Glow(c, sunX, horizon, 3.0f, {0.30f, 0.14f, 0.04f});
    for (int x = 0; x < W; ++x) {
        const float dx = (float(x) - sunX) / 70;
        c.Add(x, int(horizon), Rgb{0.20f, 0.09f, 0.03f} * std::exp(-dx * dx));
    }
    // A dark headland on the left.
    Silhouette(c, [](float x) {
        const float land = Smooth(118, 0, x);
        return land > 0 ? horizon + 1 - 46 * land * (0.7f + 0.3f * Fbm(x / 30.0f, 2.0f, 79, 4)) : H + 1;
    }, {0.018f, 0.011f, 0.026f});
    Vignette(c, 0.3f);
}

void PaintNebula(Canvas& c) {
    Rng rng(0x5EED0005u);
    // Domain-warped noise along a diagonal swath, cut by dark dust lanes.
    c.Each([&](int x, int y, Rgb& p) {
        const float fx = x / 105.0f, fy = y / 105.0f;
        const float qx = Fbm(fx, fy, 81), qy = Fbm(fx + 5.2f, fy + 1.3f, 82);
        const float n = Fbm(fx + 2.6f * qx, fy + 2.6f * qy, 83, 6);
        const float d = LineDistance(float(x), float(y), 0, 340, 256, 50);
        const float swath = std::exp(-(d / 80) * (d / 80));
        const float dust = Smooth(0.48f, 0.72f, Fbm(x / 40.0f, y / 40.0f, 84, 5));
        const float gas = std::pow(Smooth(0.30f, 0.85f, n), 1.6f) * swath * (1 - 0.8f * dust);
        const Rgb hue = Mix(Mix(Rgb{0.30f, 0.05f, 0.24f}, Rgb{0.42f, 0.13f, 0.18f}, Smooth(0.4f, 0.7f, qx)),
                            Rgb{0.05f, 0.22f, 0.26f}, Smooth(0.42f, 0.68f, qy));
        p = Rgb{0.004f, 0.005f, 0.016f} * (1 - 0.5f * dust * swath) + hue * (gas * 0.85f) +
            Rgb{0.02f, 0.02f, 0.05f} * (swath * (1 - dust) * 0.6f);
    });
    // A faraway spiral seen edge-on.
    for (int y = 60; y < 130; ++y)
        for (int x = 20; x < 90; ++x) {
            const float dx = float(x) - 52, dy = float(y) - 94;
            const float u = dx * 0.87f + dy * 0.5f, v = -dx * 0.5f + dy * 0.87f;
            const float e = (u / 13) * (u / 13) + (v / 3.2f) * (v / 3.2f);
            c.Add(x, y, Rgb{0.10f, 0.09f, 0.12f} * std::exp(-e * 1.5f) + Rgb{0.20f, 0.17f, 0.14f} * std::exp(-e * 12));
        }
    for (int i = 0; i < 700; ++i)
        Star(c, rng.Range(0, W), rng.Range(0, H), 0.05f + 0.35f * std::pow(rng.Uniform(), 4.0f), StarTint(rng));
    // A young cluster in the brightest gas.
    for (int i = 0; i < 45; ++i) {
        const float r = 22 * std::sqrt(-2 * std::log(std::max(1e-4f, rng.Uniform())));
        const float a = rng.Range(0, 6.2832f);
        Star(c, 140 + r * std::cos(a), 178 + r * std::sin(a), 0.1f + 0.5f * std::pow(rng.Uniform(), 3.0f),
             Rgb{0.75f, 0.85f, 1.0f});
    }
    for (int i = 0; i < 9; ++i)
        Star(c, rng.Range(8, W - 8), rng.Range(8, H - 70), rng.Range(0.55f, 0.9f), StarTint(rng));
    // A dark planet in the corner, lit thinly from behind.
    const float cx = 238, cy = 376, r = 72;
    Disc(c, cx, cy, r, [&](float nx, float ny) {
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        const float lit = std::max(0.0f, -0.45f * nx - 0.55f * ny - 0.70f * nz);
        const float bands = Fbm(0.5f, ny * 7 + 0.6f * Noise(nx * 3, ny * 3, 87), 86, 3);
        return Rgb{0.012f, 0.016f, 0.030f} * (0.7f + 0.6f * bands) + Rgb{0.22f, 0.32f, 0.40f} * std::pow(lit, 0.8f);
    });
    for (int y = int(cy - r) - 6; y < H; ++y)
        for (int x = int(cx - r) - 6; x < W; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < r - 1) continue;
            const float side = Clamp01(-(dx * 0.6f + dy * 0.8f) / r);
            c.Add(x, y, Rgb{0.06f, 0.14f, 0.20f} * (std::exp(-std::fabs(d - r) / 1.8f) * side));
        }
    Vignette(c, 0.25f);
}

}  // namespace Assets
