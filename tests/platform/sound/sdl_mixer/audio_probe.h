#pragma once
// Listens to what the mixer sends to the device: the peak of every mixed buffer and the
// time it was mixed, for tests and benchmarks of the sound layer.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace TestSupport {

// Milliseconds on the clock the sound layer uses.
inline double Now() {
    return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

// Records the peak of every mixed buffer with the time it was mixed.
class Probe {
public:
    static void SDLCALL Listen(void* self, Uint8* stream, int len) {
        auto& p = *static_cast<Probe*>(self);
        const auto* s = reinterpret_cast<const Sint16*>(stream);
        int peak = 0;
        for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
        std::lock_guard<std::mutex> guard(p.lock_);
        p.blocks_.push_back({Now(), peak});
    }
    // The loudest buffer mixed in [from, to).
    int Peak(double from, double to) {
        std::lock_guard<std::mutex> guard(lock_);
        int peak = 0;
        for (const auto& b : blocks_) {
            if (b.t >= from && b.t < to) peak = std::max(peak, b.peak);
        }
        return peak;
    }
    // The time of the first buffer from `from` on whose peak passes the test, or -1.
    template <class Test>
    double First(double from, Test test) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& b : blocks_) {
            if (b.t >= from && test(b.peak)) return b.t;
        }
        return -1;
    }
    // Waits up to timeoutMs for such a buffer.
    template <class Test>
    double WaitFor(double from, Test test, double timeoutMs) {
        const double giveUp = Now() + timeoutMs;
        for (;;) {
            const double t = First(from, test);
            if (t >= 0 || Now() > giveUp) return t;
            SDL_Delay(5);
        }
    }

private:
    struct Block {
        double t;
        int peak;
    };
    std::mutex lock_;
    std::vector<Block> blocks_;
};

}  // namespace TestSupport
