// PlayMidi with a path: from the call to the first non-silent sample the mixer produces
// (SDL's dummy driver, which paces the mixer like a sound card). Each round starts from
// silence, as after PlayMidi("") at a screen change; for a guardian's tune, from the closed
// sound card of a quiet screen. Goal: 15 ms or less.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "platform/sound/sdl_mixer/sdl_audio.h"
#include "testing/midi_fixture.h"
#include "testing/scratch_dir.h"
#include "tests/platform/sound/sdl_mixer/audio_probe.h"

namespace {

using TestSupport::Now;

void PlayMidiToSound(benchmark::State& state, const std::string& path, bool fromClosedDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sound::SdlAudio audio;
    if (!audio.Open()) {
        state.SkipWithError("no audio device");
        return;
    }
    TestSupport::Probe probe;
    Mix_SetPostMix(&TestSupport::Probe::Listen, &probe);
    scripted::ScriptedHost host;
    host.UseSound(&audio);
    M_Function::UseHost(&host);
    if (!audio.MusicOpen(path)) {  // also waits for the soundfont
        state.SkipWithError(("cannot play " + path).c_str());
        return;
    }
    std::vector<double> rounds;
    for ([[maybe_unused]] auto _ : state) {
        M_Function::PlayMidi("");
        const double quiet = probe.WaitFor(Now(), [](int peak) { return peak == 0; }, 5000);
        if (quiet < 0) {
            state.SkipWithError("the music never fell silent");
            break;
        }
        if (fromClosedDevice && !audio.CloseIfQuietFor(0)) {
            state.SkipWithError("the sound card did not close");
            break;
        }
        const double start = Now();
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
    const ScratchDir scratch("zandorax bench");
    const std::string path = scratch / "bench tune.mid";
    MidiFixture::WriteBytes(path, MidiFixture::ShortTune());
    PlayMidiToSound(state, path, false);
}
BENCHMARK(BM_PlayMidiFixture)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

// The first guardian's tune (its render), when the build has written the data folder.
void BM_PlayMidiGuardianTune(benchmark::State& state) {
    const std::string path = std::string(ZX_BUILD_DIR) + "/data/bgm1.mid";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("no data/bgm1.mid in the build");
        return;
    }
    PlayMidiToSound(state, path, true);
}
BENCHMARK(BM_PlayMidiGuardianTune)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);


// PlayWave of the hit effect from the closed sound card of a quiet screen. Goal: 30 ms.
void BM_PlayWaveFromClosedCard(benchmark::State& state) {
    const std::string path = std::string(ZX_BUILD_DIR) + "/data/wave04.wav";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sound::SdlAudio audio;
    if (!std::filesystem::exists(path) || !audio.Open()) {
        state.SkipWithError("no data/wave04.wav or no audio device");
        return;
    }
    TestSupport::Probe probe;
    Mix_SetPostMix(&TestSupport::Probe::Listen, &probe);
    for ([[maybe_unused]] auto _ : state) {
        if (probe.WaitFor(Now(), [](int peak) { return peak == 0; }, 5000) < 0 || !audio.CloseIfQuietFor(0)) {
            state.SkipWithError("the effect never fell silent");
            break;
        }
        const double start = Now();
        audio.WavePlay(path, 1);
        const double heard = probe.WaitFor(start, [](int peak) { return peak > 0; }, 2000);
        if (heard < 0) {
            state.SkipWithError("the effect was never heard");
            break;
        }
        state.SetIterationTime((heard - start) / 1000.0);
        SDL_Delay(300);  // the effect has ended
    }
    Mix_SetPostMix(nullptr, nullptr);
}
BENCHMARK(BM_PlayWaveFromClosedCard)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace
