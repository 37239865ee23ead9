// One frame of play (the rules, DrawFrame's composition and the frame's wait on the
// virtual clock) under full load (ship, guardian, ten shots, twenty bullets), with and
// without the real font for the status lines; and the headless simulator's frames per
// second. Goal for a frame: median 100 us or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "platform/text/ttf/sdl_font.h"
#include "rules/world_state.h"
#include "tools/sim/sim_run.h"

namespace {

using namespace Module1;

// Everything in the air, nothing touching the ship or leaving the field in this frame,
// so every slot is scanned, tested, moved and drawn.
void FullLoad() {
    ActorX[0] = 112, ActorY[0] = 320, ActorDX[0] = 0, ActorDY[0] = 0;
    ActorX[1] = 112, ActorY[1] = 64, ActorDX[1] = 16, ActorDY[1] = 8;
    for (int i = 0; i < kShotSlots; ++i) {
        ShotState[i] = kShotFlying;
        ShotX[i] = Int(16 + 20 * i), ShotY[i] = Int(128 + 16 * i), ShotDX[i] = 0, ShotDY[i] = -32;
    }
    for (int i = 0; i < kBulletSlots; ++i) {
        BulletOn[i] = 1, BulletLunged[i] = 0;
        BulletX[i] = Int(8 + 10 * i), BulletY[i] = Int(100 + 8 * (i % 10));
        BulletDX[i] = Int(i % 2 ? 8 : -8), BulletDY[i] = 8;
    }
    MovePattern = 4, ShotPattern = 4, BulletMax = 9, FireInterval = 1, FireCountdown = 1;
    GuardianHP = 30, PlayState = kInPlay;
}

void RunOneFrame(benchmark::State& state, M_Function::TextRasteriser* font) {
    scripted::ScriptedHost host;
    M_Function::UseHost(&host);
    host.SetRasteriser(font);
    PrepareGame(host.ClockSeed());
    AreaNo = 19, TrialCount = 1;
    ResetArea();
    host.SetKey(M_Function::VK_SPACE, true);
    host.SetKey(M_Function::VK_RIGHT, true);
    for ([[maybe_unused]] auto _ : state) {
        FullLoad();  // a few hundred stores: small beside the frame itself
        RunFrame();
        benchmark::DoNotOptimize(frmMain.pixels.data());
    }
    host.log.clear();
    M_Function::UseHost(nullptr);
}

void BM_FrameFullLoad(benchmark::State& state) { RunOneFrame(state, nullptr); }

void BM_FrameFullLoadRealFont(benchmark::State& state) {
    static text::SdlFont font;
    static std::string error;
    static const bool ready = font.Init(error);
    if (!ready) {
        state.SkipWithError(("no font: " + error).c_str());
        return;
    }
    RunOneFrame(state, &font);
}

// Whole simulator runs of the golden area-0 fight (475 frames to the clear), output
// thrown away; frames per second in the counter.
void BM_SimulatorFrames(benchmark::State& state) {
    const std::string dir = std::string(ZX_SOURCE_DIR) + "/tests/golden/";
    std::ifstream keys(dir + "area00.keys");
    ZandoraxSim::KeyScript script;
    std::string error;
    if (!keys || !ZandoraxSim::ReadKeyScript(keys, "area00.keys", script, error)) {
        state.SkipWithError(("no key script: " + error).c_str());
        return;
    }
    ZandoraxSim::Options options;
    options.area = 0;
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
    } nothing;
    std::ostream out(&nothing);
    int64_t frames = 0;
    for ([[maybe_unused]] auto _ : state) {
        scripted::ScriptedHost host;
        frames += ZandoraxSim::RunSimulation(options, script, host, out);
    }
    M_Function::UseHost(nullptr);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FrameFullLoad)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameFullLoadRealFont)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SimulatorFrames)->Unit(benchmark::kMillisecond);
