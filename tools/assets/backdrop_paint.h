#pragma once
// The small painting kit the backdrops are made with: a float RGB canvas the size of the
// playfield, a seeded generator and value noise (so every build writes the same bytes),
// and the few strokes the scenes share: gradients, glows, stars, silhouettes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Assets {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b + a * -1.0f) * t; }
inline float Smooth(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A colour ramp through evenly spaced stops, t in [0, 1].
Rgb Ramp(const std::vector<Rgb>& stops, float t);

// splitmix64: tiny, fast and the same on every platform (unlike rand()).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next();
    float Uniform() { return float(Next() >> 40) / float(1 << 24); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t s_;
};

// Smooth value noise in [0, 1] on an integer lattice, and its fractal sum.
float Noise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves = 5, float gain = 0.5f);

class Canvas {
public:
    static constexpr int W = 256;
    static constexpr int H = 384;
    Canvas() : px_(size_t(W) * H) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
    Rgb& At(int x, int y) { return px_[size_t(y) * W + size_t(x)]; }
    const Rgb& At(int x, int y) const { return px_[size_t(y) * W + size_t(x)]; }
    // Alpha-blends c over the pixel; outside the canvas nothing happens.
    void Over(int x, int y, Rgb c, float alpha);
    // Adds light.
    void Add(int x, int y, Rgb c);

    template <class F>
    void Each(F f) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) f(x, y, At(x, y));
    }

private:
    std::vector<Rgb> px_;
};

// Additive round glow: colour * exp(-(d / radius)^2), within 3 radii.
void Glow(Canvas& c, float cx, float cy, float radius, Rgb colour);
// A star at a sub-pixel position; bright ones get faint spikes.
void Star(Canvas& c, float x, float y, float brightness, Rgb tint);
// A star's colour, from cool blue-white to warm.
Rgb StarTint(Rng& rng);
// Fills every column from top(x) down to the bottom with colour, the edge anti-aliased.
template <class TopFn>
void Silhouette(Canvas& c, TopFn top, Rgb colour) {
    for (int x = 0; x < Canvas::W; ++x) {
        const float t = top(float(x) + 0.5f);
        for (int y = std::max(0, int(std::floor(t))); y < Canvas::H; ++y)
            c.Over(x, y, colour, Clamp01(float(y) + 1.0f - t));
    }
}
// A tapered stroke from (x0, y0), w0 wide, to (x1, y1), w1 wide, with round ends.
void Limb(Canvas& c, float x0, float y0, float w0, float x1, float y1, float w1, Rgb colour);
// Darkens the corners a little so the eye rests on the middle of the playfield.
void Vignette(Canvas& c, float strength);

// Writes the canvas as a JPEG (dithered to hide banding); false with a message on stderr.
bool SaveJpeg(const Canvas& c, const std::string& path, uint32_t ditherSeed);

}  // namespace Assets
