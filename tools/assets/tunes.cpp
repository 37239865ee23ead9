// The tunes: each tools/assets/tunes/NAME.txt becomes data/NAME.mid and its render
// data/NAME.ogg. A guardian's tune loops, so it must be long enough not to wear and short
// enough to come round; the ending plays once while the credits roll.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/sound/synth/midi_length.h"
#include "platform/sound/synth/midi_synth.h"
#include "platform/sound/tune_rules.h"
#include "tools/assets/assets.h"
#include "tools/assets/midi_writer.h"
#include "tools/assets/tune_render.h"
#include "tools/assets/tunes_io.h"
#include "tools/assets/tunes_notation.h"

namespace Assets {
namespace {

// A tune's source name under tunes/ and the range of seconds that TuneSeconds must fall in.
struct TuneFile {
    const char* name;
    double minSeconds, maxSeconds;
};

// bgm6 has the shorter window of 35 to 50 s; every other entry allows 45 to 90 s.
constexpr TuneFile kTuneFiles[] = {
    {"bgm1", 45, 90}, {"bgm2", 45, 90}, {"bgm3", 45, 90}, {"bgm4", 45, 90},
    {"bgm5", 45, 90}, {"bgm6", 35, 50}, {"bgm7", 45, 90}};

// Renders each written MIDI file beside it, a few at a time: each render is independent.
bool RenderTunes(const std::vector<std::string>& midiPaths) {
    // Shared work index: each worker claims the next path with next++, so each file is rendered
    // exactly once. A failure anywhere clears ok, but the worker goes on with the next file.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = next++; i < midiPaths.size(); i = next++) {
            const std::string& path = midiPaths[i];
            std::vector<uint8_t> smf, ogg;
            double ms = 0;
            // The MIDI file just written is read back with its length in ms, and that length sets
            // how long the render lasts.
            if (!sound::LoadMidiFile(path, smf, ms) || !Tunes::RenderTune(smf, ms, sound::kTunesSoundFont, ogg) ||
                !Tunes::SaveFile(sound::RenderPathOf(path), ogg)) {
                std::fprintf(stderr, "zandorax-assets: cannot render %s\n", path.c_str());
                ok = false;
            }
        }
    };
    // No more than one worker per file plus one. A hardware_concurrency of 0 is raised to 1 by the
    // clamp. The calling thread is itself a worker, so workers-1 threads are started.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, midiPaths.size() + 1);
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return ok;
}

}  // namespace

// A tune that fails to load, parse, fit its length window or save is reported and skipped, and the
// others are still written and rendered; the result is false if anything failed.
bool WriteTunes(const std::string& sourceDir, const std::string& outDir) {
    bool ok = true;
    std::vector<std::string> written;
    for (const auto& f : kTuneFiles) {
        const std::string source = sourceDir + "/tunes/" + f.name + ".txt";
        std::string text;
        if (!Tunes::LoadText(source, text)) {
            ok = false;
            continue;
        }
        try {
            const Tunes::Tune tune = Tunes::ParseTune(text, source);
            const double seconds = Tunes::TuneSeconds(tune);
            if (seconds < f.minSeconds || seconds > f.maxSeconds) {
                std::fprintf(stderr, "%s: the tune lasts %.1f s, it should last %.0f to %.0f s\n",
                             source.c_str(), seconds, f.minSeconds, f.maxSeconds);
                ok = false;
                continue;
            }
            const std::string path = outDir + "/" + f.name + ".mid";
            if (Tunes::SaveFile(path, Tunes::WriteMidi(tune))) {
                written.push_back(path);
            } else {
                ok = false;
            }
        } catch (const Tunes::NotationError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ok = false;
        }
    }
    // RenderTunes is evaluated first, so the files that were written get rendered even when ok is
    // already false.
    return RenderTunes(written) && ok;
}

}  // namespace Assets
