// zandorax-synth-settings DATA_DIR [SOUNDFONT] [ROUNDS] [SECONDS]: what live synthesis
// costs and how it sounds at each candidate setting, side by side in one run. Every tune of
// the data folder plays its first SECONDS (default 20) through MidiSynth at each setting,
// ROUNDS times (default 3), the settings taking turns so that a busy spell of the machine
// falls on all of them:
//  - cost: processor time of the rendering thread as a percentage of one core while the
//    music plays in real time (min / median / max of the rounds' totals over all tunes);
//  - error: the difference from the same setting with FluidSynth's best (seventh-order)
//    interpolation, in dB under the signal: the aliasing and interpolation noise it adds;
//  - vs game: the difference from the game's own setting, in dB under the signal: how far
//    the setting changes what a player hears (reverb and chorus are part of the sound the
//    tunes were written with).
// A synthesiser at 22050 Hz would also need resampling to the 44100 Hz card and loses
// everything above 11 kHz: the last line gives that share of the sound at the game's setting.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/spectrum.h"
#include "platform/sound/synth/midi_length.h"
#include "platform/sound/synth/midi_synth.h"

namespace {

struct Setting {
    const char* name;
    int rate;
    sound::SynthQuality quality;
};

const Setting kSettings[] = {
    {"44.1 kHz, no interpolation, effects", 44100, {0, true, true}},
    {"44.1 kHz, linear, effects", 44100, {1, true, true}},
    {"44.1 kHz, 4th order, effects (game)", 44100, {4, true, true}},
    {"44.1 kHz, 7th order, effects", 44100, {7, true, true}},
    {"44.1 kHz, linear, no reverb/chorus", 44100, {1, false, false}},
    {"44.1 kHz, 4th order, no reverb/chorus", 44100, {4, false, false}},
    {"44.1 kHz, 4th order, reverb only", 44100, {4, true, false}},
    {"22.05 kHz, 4th order, effects", 22050, {4, true, true}},
};
constexpr size_t kGame = 2;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Plays seconds of smf at the setting; the processor seconds it took.
double Play(const std::vector<uint8_t>& smf, const std::string& font, const Setting& setting, double seconds,
            std::vector<float>& out) {
    sound::MidiSynth synth;
    if (!synth.Start(setting.rate, {font}, setting.quality) || !synth.WaitReady() || !synth.Prepare(smf) ||
        !synth.Play(smf)) {
        std::fprintf(stderr, "zandorax-synth-settings: cannot play with %s\n", font.c_str());
        std::exit(1);
    }
    constexpr int kBlock = 512;  // the game's audio buffer
    const size_t frames = size_t(seconds * setting.rate) / kBlock * kBlock;
    out.assign(2 * frames, 0.0f);
    const double before = ThreadSeconds();
    for (size_t at = 0; at < frames; at += kBlock) synth.Render(out.data() + 2 * at, kBlock);
    return ThreadSeconds() - before;
}

// The difference from a reference, in dB under the reference's own energy.
double DbUnder(const std::vector<float>& ref, const std::vector<float>& x) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < std::min(ref.size(), x.size()); ++i) {
        signal += double(ref[i]) * ref[i];
        noise += (double(x[i]) - ref[i]) * (double(x[i]) - ref[i]);
    }
    return noise > 0 ? 10 * std::log10(signal / noise) : INFINITY;
}

// The share of the energy above 11025 Hz, from the spectrum of 4096-sample frames.
double ShareAbove11k(const std::vector<float>& stereo) {
    constexpr size_t n = 4096;
    double high = 0, all = 0;
    std::vector<std::complex<double>> buf(n);
    for (size_t at = 0; at + n <= stereo.size() / 2; at += n) {
        for (size_t i = 0; i < n; ++i) buf[i] = double(stereo[2 * (at + i)]) + stereo[2 * (at + i) + 1];
        Spectrum::Fft(buf);
        for (size_t k = 1; k < n / 2; ++k) {
            all += std::norm(buf[k]);
            if (k >= n / 4) high += std::norm(buf[k]);
        }
    }
    return all > 0 ? high / all : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zandorax-synth-settings DATA_DIR [SOUNDFONT] [ROUNDS] [SECONDS]\n");
        return 2;
    }
    const std::string font = argc > 2 ? argv[2] : sound::kTunesSoundFont;
    // A mistyped number stops the run rather than measuring nothing.
    const int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
    const double seconds = argc > 4 ? std::stod(argv[4]) : 20;
    std::vector<std::vector<uint8_t>> tunes;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::vector<uint8_t> smf;
        double ms = 0;
        if (entry.path().extension() == ".mid" && sound::LoadMidiFile(entry.path().string(), smf, ms)) {
            tunes.push_back(std::move(smf));
        }
    }
    if (tunes.empty()) {
        std::fprintf(stderr, "zandorax-synth-settings: no tunes in %s\n", argv[1]);
        return 1;
    }

    constexpr size_t kCount = std::size(kSettings);
    std::vector<std::vector<double>> cost(kCount);
    std::vector<double> error(kCount, 0), vsGame(kCount, 0), share;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> spent(kCount, 0);
        for (const auto& smf : tunes) {
            std::vector<std::vector<float>> out(kCount);
            for (size_t s = 0; s < kCount; ++s) spent[s] += Play(smf, font, kSettings[s], seconds, out[s]);
            if (round > 0) continue;
            // The quality figures do not change between rounds: the first round's, summed in
            // dB over the tunes and averaged below.
            for (size_t s = 0; s < kCount; ++s) {
                if (kSettings[s].rate != 44100) continue;
                const sound::SynthQuality& q = kSettings[s].quality;
                std::vector<float> best;
                Play(smf, font, {"", 44100, {7, q.reverb, q.chorus}}, seconds, best);
                error[s] += DbUnder(best, out[s]) / double(tunes.size());
                vsGame[s] += DbUnder(out[kGame], out[s]) / double(tunes.size());
            }
            share.push_back(ShareAbove11k(out[kGame]));
        }
        for (size_t s = 0; s < kCount; ++s) cost[s].push_back(100 * spent[s] / (seconds * double(tunes.size())));
    }

    std::printf("soundfont %s; %zu tunes, the first %.0f s of each; %d rounds\n", font.c_str(), tunes.size(),
                seconds, rounds);
    std::printf("%-40s %-26s %-10s %-10s\n", "setting", "cost % of a core (min/med/max)", "error dB", "vs game dB");
    for (size_t s = 0; s < kCount; ++s) {
        std::vector<double> c = cost[s];
        std::sort(c.begin(), c.end());
        char costText[64], errorText[16] = "-", vsText[16] = "-";
        std::snprintf(costText, sizeof costText, "%.2f / %.2f / %.2f", c.front(), c[c.size() / 2], c.back());
        if (kSettings[s].rate == 44100) {
            std::snprintf(errorText, sizeof errorText, "%.1f", error[s]);
            std::snprintf(vsText, sizeof vsText, "%.1f", vsGame[s]);
        }
        std::printf("%-40s %-26s %-10s %-10s\n", kSettings[s].name, costText, errorText, vsText);
    }
    double mean = 0;
    for (double v : share) mean += v / double(share.size());
    std::printf("sound above 11 kHz at the game's setting (lost at 22.05 kHz): %.2f %% of the energy, %.1f dB under it\n",
                100 * mean, -10 * std::log10(std::max(mean, 1e-12)));
    return 0;
}
