// zandorax-render-quality DATA_DIR [QUALITY...]: what each Vorbis quality costs in bytes and
// in sound, for the tunes of a build's data folder. Each tune is synthesised once, as the
// asset builder does, then encoded at every quality and decoded again; the decoded sound is
// compared with the synthesiser's own:
//  - SNR: the whole waveform against the difference (coding noise, and the stereo image
//    the coder simplifies at high frequencies), in dB;
//  - band level: each channel cut into 2048-sample frames and third-octave bands, the
//    decoded band's level against the synthesiser's in dB, over the bands within 60 dB of
//    their frame's loudest (what a listener can hear of the frame): mean and 99th
//    percentile of the absolute difference;
//  - top band: the highest band whose level across the whole piece stays within 3 dB.
// Printed side by side: per quality, the total size of the data folder with these renders
// and min / median / max over the tunes.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "bench/spectrum.h"
#include "platform/sound/synth/midi_length.h"
#include "platform/sound/synth/midi_synth.h"
#include "tools/assets/tune_render.h"

namespace {

constexpr int kFrame = 2048;
constexpr double kRate = Tunes::kRenderRate;

// Third-octave band edges in FFT bins, 50 Hz to 20 kHz.
std::vector<int> BandEdges() {
    std::vector<int> edges;
    for (double f = 50; f < 20000; f *= std::cbrt(2.0)) edges.push_back(int(std::lround(f * kFrame / kRate)));
    edges.push_back(int(20000 * kFrame / kRate));
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Band energies of one channel, frame by frame: [frame][band].
std::vector<std::vector<double>> Bands(const std::vector<float>& stereo, int channel, const std::vector<int>& edges) {
    std::vector<std::vector<double>> out;
    std::vector<std::complex<double>> buf(kFrame);
    const size_t frames = stereo.size() / 2;
    for (size_t at = 0; at + kFrame <= frames; at += kFrame) {
        for (int i = 0; i < kFrame; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFrame);
            buf[i] = stereo[2 * (at + i) + channel] * hann;
        }
        Spectrum::Fft(buf);
        std::vector<double> bands(edges.size() - 1);
        for (size_t b = 0; b + 1 < edges.size(); ++b) {
            for (int k = edges[b]; k < edges[b + 1]; ++k) bands[b] += std::norm(buf[k]);
        }
        out.push_back(std::move(bands));
    }
    return out;
}

struct Measure {
    double bytes = 0, snr = 0, meanDb = 0, p99Db = 0, topHz = 0;
};

Measure Compare(const std::vector<float>& ref, const std::vector<float>& dec, const std::vector<int>& edges) {
    Measure m;
    const size_t n = std::min(ref.size(), dec.size());
    // The coder may lower the whole render to keep it under the ceiling: compare at the
    // render's own overall level.
    double dot = 0, rr = 0;
    for (size_t i = 0; i < n; ++i) {
        dot += double(ref[i]) * dec[i];
        rr += double(ref[i]) * ref[i];
    }
    const double g = rr > 0 ? dot / rr : 1;
    double signal = 0, noise = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = dec[i] - g * ref[i];
        signal += g * g * double(ref[i]) * ref[i];
        noise += d * d;
    }
    m.snr = 10 * std::log10(signal / std::max(noise, 1e-30));

    std::vector<double> diffs;
    std::vector<double> wholeRef(edges.size() - 1), wholeDec(edges.size() - 1);
    for (int channel = 0; channel < 2; ++channel) {
        const auto a = Bands(ref, channel, edges), b = Bands(dec, channel, edges);
        for (size_t f = 0; f < std::min(a.size(), b.size()); ++f) {
            const double loudest = *std::max_element(a[f].begin(), a[f].end());
            for (size_t k = 0; k < a[f].size(); ++k) {
                wholeRef[k] += g * g * a[f][k];
                wholeDec[k] += b[f][k];
                if (a[f][k] <= 0 || a[f][k] < loudest * 1e-6) continue;
                diffs.push_back(std::abs(10 * std::log10(std::max(b[f][k], 1e-30) / (g * g * a[f][k]))));
            }
        }
    }
    if (!diffs.empty()) {
        double sum = 0;
        for (double d : diffs) sum += d;
        m.meanDb = sum / double(diffs.size());
        const size_t at = diffs.size() * 99 / 100;
        std::nth_element(diffs.begin(), diffs.begin() + long(at), diffs.end());
        m.p99Db = diffs[at];
    }
    for (size_t k = 0; k < wholeRef.size(); ++k) {
        if (wholeRef[k] > 0 && std::abs(10 * std::log10(std::max(wholeDec[k], 1e-30) / wholeRef[k])) <= 3) {
            m.topHz = edges[k + 1] * kRate / kFrame;
        } else if (wholeRef[k] > 0) {
            break;
        }
    }
    return m;
}

std::string Spread(std::vector<double> v, const char* format) {
    std::sort(v.begin(), v.end());
    char text[96];
    const std::string f = std::string(format) + " / " + format + " / " + format;
    std::snprintf(text, sizeof text, f.c_str(), v.front(), v[v.size() / 2], v.back());
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zandorax-render-quality DATA_DIR [QUALITY...]\n");
        return 2;
    }
    const std::string data = argv[1];
    std::vector<float> qualities;
    for (int i = 2; i < argc; ++i) qualities.push_back(std::strtof(argv[i], nullptr));
    if (qualities.empty()) qualities = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f};

    // Everything in the folder but the renders: the part no quality changes.
    double otherBytes = 0;
    std::vector<std::string> tunes;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() == ".ogg") continue;
        otherBytes += double(entry.file_size());
        if (entry.path().extension() == ".mid") tunes.push_back(path);
    }
    std::sort(tunes.begin(), tunes.end());
    if (tunes.empty()) {
        std::fprintf(stderr, "zandorax-render-quality: no tunes in %s\n", data.c_str());
        return 1;
    }

    const std::vector<int> edges = BandEdges();
    std::vector<std::vector<Measure>> measures(qualities.size());
    double seconds = 0;
    for (const std::string& path : tunes) {
        std::vector<uint8_t> smf;
        double ms = 0;
        std::vector<float> stereo;
        if (!sound::LoadMidiFile(path, smf, ms) || !Tunes::SynthesiseTune(smf, ms, sound::kTunesSoundFont, stereo)) {
            std::fprintf(stderr, "zandorax-render-quality: cannot synthesise %s\n", path.c_str());
            return 1;
        }
        seconds += ms / 1000;
        for (size_t q = 0; q < qualities.size(); ++q) {
            std::vector<uint8_t> ogg;
            std::vector<float> decoded;
            int rate = 0;
            if (!Tunes::EncodeTune(stereo, qualities[q], ogg) || !Tunes::DecodeOgg(ogg, decoded, rate)) return 1;
            Measure m = Compare(stereo, decoded, edges);
            m.bytes = double(ogg.size());
            measures[q].push_back(m);
        }
    }

    std::printf("%zu tunes, %.0f s in all; the rest of the data folder: %.0f kB\n", tunes.size(), seconds,
                otherBytes / 1000);
    std::printf("%-7s %-9s %-9s %-20s %-20s %-20s %-22s\n", "quality", "data MB", "kbit/s", "SNR dB (min/med/max)",
                "band dB mean", "band dB 99th pct", "top band kHz");
    for (size_t q = 0; q < qualities.size(); ++q) {
        double bytes = 0;
        std::vector<double> snr, mean, p99, top;
        for (const Measure& m : measures[q]) {
            bytes += m.bytes;
            snr.push_back(m.snr);
            mean.push_back(m.meanDb);
            p99.push_back(m.p99Db);
            top.push_back(m.topHz / 1000);
        }
        std::printf("%-7.2f %-9.2f %-9.0f %-20s %-20s %-20s %-22s\n", qualities[q], (bytes + otherBytes) / 1e6,
                    bytes * 8 / seconds / 1000, Spread(snr, "%.1f").c_str(), Spread(mean, "%.2f").c_str(),
                    Spread(p99, "%.2f").c_str(), Spread(top, "%.1f").c_str());
    }
    return 0;
}
