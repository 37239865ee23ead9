// The painting kit of the backdrops; see backdrop_paint.h.
#include "tools/assets/backdrop_paint.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace Assets {

Rgb Ramp(const std::vector<Rgb>& stops, float t) {
    const float pos = Clamp01(t) * float(stops.size() - 1);
    const size_t i = std::min(size_t(pos), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], pos - float(i));
}

// Adds a fixed step to the state and then mixes the result, so one seed always yields the same
// sequence on every platform.
uint64_t Rng::Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// Has no state. Each distinct (x, y, seed) gives a fixed 32-bit value that Noise uses for one
// lattice corner and SaveJpeg uses for one dither sample.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits of the hash so the float is exact, giving a value in [0, 1).
float Lattice(int32_t x, int32_t y, uint32_t seed) { return float(Hash(x, y, seed) >> 8) / float(1 << 24); }

// The quintic 6t^5 - 15t^4 + 10t^3 runs from 0 to 1, and its slope and curvature are zero at both
// ends, so neighbouring cells join without visible creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

// Uses floor rather than a cast so negative coordinates fall in the cell below. For x = -0.3, fx
// is -1 and the fraction is 0.7. The result is a faded bilinear blend of the four corner values.
float Noise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const float u = Fade(x - fx), v = Fade(y - fy);
    const float top = Mix(Lattice(ix, iy, seed), Lattice(ix + 1, iy, seed), u);
    const float bottom = Mix(Lattice(ix, iy + 1, seed), Lattice(ix + 1, iy + 1, seed), u);
    return Mix(top, bottom, v);
}

// Each octave shifts the seed by 101 so the layers differ. Dividing by the summed amplitudes keeps
// the result in Noise's range; with gain 0.5 and 5 octaves, norm is 1.9375. octaves must be at
// least 1.
float Fbm(float x, float y, uint32_t seed, int octaves, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= gain;
        // Lacunarity a little off 2 and a shear per octave keep the lattice from showing.
        const float nx = x * 1.6f + y * 1.2f, ny = y * 1.6f - x * 1.2f;
        x = nx + 17.3f;
        y = ny + 5.1f;
    }
    return sum / norm;
}

// Alpha is clamped, so alpha above 1 simply replaces the pixel.
void Canvas::Over(int x, int y, Rgb c, float alpha) {
    if (!Inside(x, y) || alpha <= 0) return;
    Rgb& p = At(x, y);
    p = Mix(p, c, Clamp01(alpha));
}

// Does not clamp, so stacked light can exceed 1; SaveJpeg clamps each channel when writing.
void Canvas::Add(int x, int y, Rgb c) {
    if (!Inside(x, y)) return;
    At(x, y) = At(x, y) + c;
}

// Covers a square of 3 radii each way from the centre, where the falloff has dropped to exp(-9).
// For radius 0.55, reach is 2, giving a 5 x 5 block. Distances are measured from pixel centres.
void Glow(Canvas& c, float cx, float cy, float radius, Rgb colour) {
    const int reach = int(std::ceil(radius * 3));
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            const float dx = (float(x) + 0.5f - cx) / radius, dy = (float(y) + 0.5f - cy) / radius;
            c.Add(x, y, colour * std::exp(-(dx * dx + dy * dy)));
        }
}

// Spikes start at brightness 0.55. At brightness 0.9, arm is 4.1, so spikes sit at 2 to 4 pixels
// out, each scaled by 1 - d / 5.1. Spikes use the whole-pixel position.
void Star(Canvas& c, float x, float y, float brightness, Rgb tint) {
    // A tight core plus a soft halo, so faint stars stay single pixels.
    Glow(c, x, y, 0.55f, tint * brightness);
    if (brightness > 0.55f) {
        Glow(c, x, y, 1.8f, tint * (brightness * 0.12f));
        const float arm = 2.0f + 6.0f * (brightness - 0.55f);
        for (int d = 2; d <= int(arm); ++d) {
            const Rgb s = tint * (brightness * 0.22f * (1.0f - float(d) / (arm + 1)));
            c.Add(int(x) + d, int(y), s);
            c.Add(int(x) - d, int(y), s);
            c.Add(int(x), int(y) + d, s);
            c.Add(int(x), int(y) - d, s);
        }
    }
}

// The product of two uniforms leans towards 0, so most t values fall near the cool first stops.
// Values above 1 reach Ramp's clamp and give the last stop.
Rgb StarTint(Rng& rng) {
    static const std::vector<Rgb> kinds = {
        {0.70f, 0.80f, 1.00f}, {0.90f, 0.93f, 1.00f}, {1.00f, 1.00f, 0.95f}, {1.00f, 0.90f, 0.72f}, {1.00f, 0.78f, 0.60f}};
    return Ramp(kinds, rng.Uniform() * rng.Uniform() * 1.3f + 0.1f);
}

// Projects each pixel centre onto the segment. Clamping t makes the round ends, and the width is
// interpolated along t. Coverage is half-width minus distance plus 0.5, which gives a one-pixel
// soft edge. The len2 floor turns a zero-length limb into a disc.
void Limb(Canvas& c, float x0, float y0, float w0, float x1, float y1, float w1, Rgb colour) {
    const float reach = std::max(w0, w1) * 0.5f + 1;
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
    for (int y = int(std::min(y0, y1) - reach); y <= int(std::max(y0, y1) + reach); ++y)
        for (int x = int(std::min(x0, x1) - reach); x <= int(std::max(x0, x1) + reach); ++x) {
            const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            const float t = Clamp01((px * dx + py * dy) / len2);
            const float ex = px - t * dx, ey = py - t * dy;
            const float half = Mix(w0, w1, t) * 0.5f;
            c.Over(x, y, colour, Clamp01(half - std::sqrt(ex * ex + ey * ey) + 0.5f));
        }
}

// At a corner the weighted distance is 0.675, so the pixel is darkened by the full strength; at
// the centre it is 0, so the pixel is unchanged.
void Vignette(Canvas& c, float strength) {
    c.Each([&](int x, int y, Rgb& p) {
        const float dx = (float(x) + 0.5f) / Canvas::W - 0.5f, dy = (float(y) + 0.5f) / Canvas::H - 0.5f;
        p = p * (1.0f - strength * Smooth(0.15f, 0.55f, dx * dx * 1.6f + dy * dy * 1.1f));
    });
}

bool SaveJpeg(const Canvas& c, const std::string& path, uint32_t ditherSeed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, Canvas::W, Canvas::H, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        std::fprintf(stderr, "zandorax-assets: cannot make a picture for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    for (int y = 0; y < Canvas::H; ++y) {
        // Rows are stepped by pitch, because it can be wider than W * 3.
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < Canvas::W; ++x) {
            const Rgb& p = c.At(x, y);
            const float v[3] = {p.r, p.g, p.b};
            for (int k = 0; k < 3; ++k) {
                // Triangular dither of one level: dark gradients would band otherwise.
                const float d = Lattice(x, y * 3 + k, ditherSeed) - Lattice(x + 7919, y * 3 + k, ditherSeed);
                // d is a difference of two values in [0, 1), so it spreads over (-1, 1) level,
                // peaking at 0. The added 0.5 makes the cast round to nearest.
                const float level = Clamp01(v[k]) * 255.0f + d + 0.5f;
                row[x * 3 + k] = uint8_t(std::clamp(level, 0.0f, 255.0f));
            }
        }
    }
    const bool ok = IMG_SaveJPG(s, path.c_str(), 90) == 0;
    if (!ok) std::fprintf(stderr, "zandorax-assets: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    // The surface is freed whether or not the save succeeded.
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Assets
