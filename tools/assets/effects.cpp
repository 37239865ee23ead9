// The two effects, synthesised: the chime that starts a game or a try again, and the
// hit, heard for every shot that lands and for the ship's loss. Both fade in and out
// over a few milliseconds so they start and stop without a click, and both are scaled
// to leave headroom under the music.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/assets/assets.h"
#include "tools/assets/tunes_io.h"
#include "tools/assets/wav_writer.h"

namespace Assets {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRate = Tunes::kWaveRate;

std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f);
}

// Linear ramps at both ends, then the peak scaled to `peak`.
void Finish(std::vector<float>& s, double fadeIn, double fadeOut, float peak) {
    const size_t in = static_cast<size_t>(fadeIn * kRate),
                 out = static_cast<size_t>(fadeOut * kRate);
    for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / out;
    float top = 0;
    for (float v : s) top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : s) v *= peak / top;
}

// Four bell-like notes climbing a major arpeggio, each ringing on under the next.
std::vector<float> Chime() {
    auto s = Silence(0.7);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};  // C6 E6 G6 C7
    for (int n = 0; n < 4; ++n) {
        const size_t start = static_cast<size_t>(n * 0.075 * kRate);
        for (size_t i = start; i < s.size(); ++i) {
            const double t = (i - start) / kRate;
            const double ring = std::exp(-t / (n == 3 ? 0.13 : 0.10));
            const double f = notes[n];
            const double tone = std::sin(kTwoPi * f * t) +
                                0.35 * std::sin(kTwoPi * 2 * f * t) * std::exp(-t / 0.04) +
                                0.15 * std::sin(kTwoPi * 3.01 * f * t) * std::exp(-t / 0.02);
            s[i] += static_cast<float>(tone * ring * std::min(1.0, t / 0.002));
        }
    }
    Finish(s, 0.002, 0.06, 0.5f);
    return s;
}

// A noise crack over a pitch that drops fast, softly saturated for punch.
std::vector<float> Hit() {
    auto s = Silence(0.22);
    uint32_t seed = 0x2545F491u;
    double low = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRate;
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        const double white = static_cast<double>(seed) / 2147483648.0 - 1.0;
        const double cutoff = 0.04 + 0.35 * std::exp(-t / 0.03);  // darkens as it dies
        low += cutoff * (white - low);
        const double pitch = 90 + 520 * std::exp(-t / 0.025);
        phase += kTwoPi * pitch / kRate;
        const double body = std::sin(phase) + 0.3 * std::sin(2 * phase);
        const double mix = 0.9 * low * std::exp(-t / 0.045) + 0.8 * body * std::exp(-t / 0.07);
        s[i] = static_cast<float>(std::tanh(2.2 * mix));
    }
    Finish(s, 0.001, 0.03, 0.45f);  // headroom: it often lands on a loud bar of music
    return s;
}

}  // namespace

bool WriteEffects(const std::string& outDir) {
    const bool chime = Tunes::SaveFile(outDir + "/wave02.wav", Tunes::WriteWave(Chime()));
    const bool hit = Tunes::SaveFile(outDir + "/wave04.wav", Tunes::WriteWave(Hit()));
    return chime && hit;
}

}  // namespace Assets
