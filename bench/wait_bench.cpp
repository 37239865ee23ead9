// How well Wait keeps time and how little processor it uses, against the busy wait of
// version 1.02 in the same run (behaviour.md [sleeping-wait]). Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "platform/sdl/sdl_host.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both waits ask for this many milliseconds, and each overshoot is measured against it.
constexpr int kWaitMs = 70;

sdl::SdlHost& Host() {
    // Built on the first call only and kept for the whole process, so both benchmarks share one
    // started host and its 256×384 window.
    static sdl::SdlHost* host = [] {
        auto* h = new sdl::SdlHost();
        M_Function::UseHost(h);
        h->Start();
        Module1::frmMain.Resize(256, 384);
        h->ShowWindow("wait benchmark", 256, 384);
        return h;
    }();
    return *host;
}

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void Report(benchmark::State& state, std::vector<double>& overshoot, double cpuMs, double wallMs) {
    std::sort(overshoot.begin(), overshoot.end());
    state.counters["overshoot_median_ms"] = overshoot[overshoot.size() / 2];
    // The index is capped at the last element: with 100 iterations, 100 * 99 / 100 = 99, the
    // largest overshoot; with 30, 29, also the largest.
    state.counters["overshoot_p99_ms"] = overshoot[std::min(overshoot.size() - 1, overshoot.size() * 99 / 100)];
    // Process time counts every thread of the process, not only the waiting one.
    state.counters["cpu_percent_of_core"] = 100.0 * cpuMs / wallMs;
}

template <typename WaitFn>
void Measure(benchmark::State& state, WaitFn wait) {
    // The host is started before the clocks are read, so its start-up stays out of the CPU and
    // wall figures.
    Host();
    std::vector<double> overshoot;
    const double cpu0 = ProcessCpuMs();
    const auto wall0 = Clock::now();
    for (auto _ : state) {
        const auto t = Clock::now();
        wait();
        // A wait that returns early gives a negative overshoot.
        overshoot.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count() - kWaitMs);
    }
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
    Report(state, overshoot, ProcessCpuMs() - cpu0, wallMs);
}

void BM_Wait70(benchmark::State& state) {
    Measure(state, [] { M_Function::Wait(kWaitMs); });
}

// Version 1.02's way: read the tick count and pump events until the time has passed.
void BM_BusyWait70(benchmark::State& state) {
    Measure(state, [] {
        const Uint64 start = SDL_GetTicks64();
        Uint64 now = start;
        // Ticks are polled and events pumped on every pass, so the core stays busy for the whole
        // wait.
        while (now - start < Uint64(kWaitMs)) {
            now = SDL_GetTicks64();
            Host().PumpEvents();
        }
    });
}

BENCHMARK(BM_Wait70)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyWait70)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
