// What both hosts share: the current host and the window timer's schedule.
#include "platform/host.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace M_Function {

namespace {
Host* gHost = nullptr;
constexpr double kTimerInterval = 1000;
}  // namespace

Host& TheHost() {
    if (!gHost) {
        std::fprintf(stderr, "zandorax: no host is running\n");
        std::abort();
    }
    return *gHost;
}

void UseHost(Host* host) { gHost = host; }

void Host::SetTimerEnabled(bool enabled) {
    if (enabled && !timerEnabled_) timerDue_ = NowMs() + kTimerInterval;
    timerEnabled_ = enabled;
    OnTimerChanged(enabled);
}

double Host::MsUntilTick() {
    if (!timerEnabled_) return 1e12;
    return timerDue_ - NowMs();
}

void Host::RunDueTimer() {
    if (!timerEnabled_ || NowMs() < timerDue_) return;
    // Ticks missed while nothing pumped events coalesce into this one.
    timerDue_ = NowMs() + kTimerInterval;
    if (handlers_.timer) handlers_.timer();
}

void Host::PumpFor(int32_t ms) {
    const double deadline = NowMs() + ms;
    PumpEvents();
    for (;;) {
        const double remaining = deadline - NowMs();
        if (remaining <= 0) break;
        // A timer tick due earlier cuts the sleep short.
        SleepForEvents(std::max(0.0, std::min(remaining, MsUntilTick())));
        PumpEvents();
    }
}

void Host::RunUnload() {
    if (handlers_.unload) handlers_.unload();
    EndProgram(0);
}

}  // namespace M_Function
