// PlayMidi with a path: from the call to the first non-silent sample the mixer produces
// (SDL's dummy driver, which paces the mixer like a sound card). Each round starts from
// silence, as after PlayMidi("") at a screen change. Goal: 30 ms or less.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/m_function.h"
#include "platform/sdl_audio.h"
#include "tests/support/audio_host.h"
#include "tests/support/audio_probe.h"
#include "tests/support/midi_fixture.h"

namespace {

using TestSupport::Now;

void PlayMidiToSound(benchmark::State& state, const std::string& path) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    M_Function::SdlAudio audio;
    if (!audio.Open()) {
        state.SkipWithError("no audio device");
        return;
    }
    TestSupport::Probe probe;
    Mix_SetPostMix(&TestSupport::Probe::Listen, &probe);
    TestSupport::AudioHost host(audio);
    M_Function::UseHost(&host);
    if (!audio.MusicOpen(path)) {  // also waits for the soundfont
        state.SkipWithError(("cannot play " + path).c_str());
        return;
    }
    std::vector<double> rounds;
    for (auto _ : state) {
        M_Function::PlayMidi("");
        const double quiet = probe.WaitFor(Now(), [](int peak) { return peak == 0; }, 5000);
        const double start = Now();
        if (quiet < 0) {
            state.SkipWithError("the music never fell silent");
            break;
        }
        M_Function::PlayMidi(path);
        const double heard = probe.WaitFor(start, [](int peak) { return peak > 0; }, 2000);
        if (heard < 0) {
            state.SkipWithError("the music was never heard");
            break;
        }
        rounds.push_back(heard - start);
        state.SetIterationTime((heard - start) / 1000.0);
    }
    if (!rounds.empty()) state.counters["max_ms"] = *std::max_element(rounds.begin(), rounds.end());
    M_Function::PlayMidi("");
    M_Function::UseHost(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
}

void BM_PlayMidiFixture(benchmark::State& state) {
    const std::string path = std::filesystem::temp_directory_path() / "zandorax bench tune.mid";
    MidiFixture::WriteBytes(path, MidiFixture::ShortTune());
    PlayMidiToSound(state, path);
}
BENCHMARK(BM_PlayMidiFixture)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

// The first guardian's tune, when the build has written the data folder.
void BM_PlayMidiGuardianTune(benchmark::State& state) {
    const std::string path = std::string(ZX_BUILD_DIR) + "/data/bgm1.mid";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("no data/bgm1.mid in the build");
        return;
    }
    PlayMidiToSound(state, path);
}
BENCHMARK(BM_PlayMidiGuardianTune)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace
