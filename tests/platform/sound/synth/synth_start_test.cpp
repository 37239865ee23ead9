// Synthesisers made at the same moment on several threads, as the asset builder makes them
// to render the tunes side by side: each plays exactly what one made alone plays.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "platform/sound/synth/midi_synth.h"
#include "testing/midi_fixture.h"

// FluidSynth fills its shared tables once per process, inside the first synthesiser's
// creation, and draws its dither noise from rand() while doing so. This rand() naps now and
// then, as a busy machine does, which stretches that set-up to some milliseconds: threads
// that create synthesisers together then overlap it on every run, not once in a while.
extern "C" int rand() noexcept {
    static thread_local unsigned state = 1;
    static thread_local unsigned calls = 0;
    if (++calls % 2000 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    state = state * 1103515245u + 12345u;
    return int((state >> 1) & 0x7fffffff);
}

namespace {

constexpr int kRate = 44100;

std::vector<float> Play(sound::MidiSynth& synth, const std::vector<uint8_t>& smf) {
    std::vector<float> out;
    if (!synth.WaitReady() || !synth.Prepare(smf) || !synth.Play(smf)) return out;
    constexpr int kBlock = 512;
    out.resize(2 * size_t(kBlock) * (kRate / kBlock));  // about a second: the whole piece
    for (size_t at = 0; at < out.size(); at += 2 * kBlock) synth.Render(out.data() + at, kBlock);
    return out;
}

TEST(SynthStartTest, SynthesisersMadeTogetherPlayAsOneMadeAlone) {
    const std::vector<uint8_t> smf = MidiFixture::ShortTune();
    constexpr int kThreads = 4;
    std::vector<std::vector<float>> together(kThreads);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            sound::MidiSynth synth;
            go.arrive_and_wait();
            if (synth.Start(kRate, {sound::kTunesSoundFont})) together[i] = Play(synth, smf);
        });
    }
    for (std::thread& t : threads) t.join();

    sound::MidiSynth alone;
    ASSERT_TRUE(alone.Start(kRate, {sound::kTunesSoundFont}));
    const std::vector<float> reference = Play(alone, smf);
    ASSERT_FALSE(reference.empty()) << "cannot load " << sound::kTunesSoundFont;
    float peak = 0;
    for (float v : reference) peak = std::max(peak, std::abs(v));
    ASSERT_GT(peak, 0.05f) << "the piece is silent";
    for (int i = 0; i < kThreads; ++i) EXPECT_TRUE(together[i] == reference) << "synthesiser " << i;
}

}  // namespace
