#pragma once
// A key press remembered until the next poll of that key, so a tap shorter than a frame is
// not lost; but only for about one frame, so a press long past counts for no poll at all
// (behaviour.md [key-latch]).
#include <array>
#include <cstddef>

namespace input {

class TapLatch {
public:
    // One frame's 70 ms wait and a margin for the frame's own work.
    static constexpr double kMemoryMs = 80;

    void Press(int vk, double nowMs) {
        if (Valid(vk)) pressedAt_[size_t(vk)] = nowMs;
    }
    // True when vk went down at most kMemoryMs before nowMs and was not taken since.
    // Taking it forgets it either way.
    bool Take(int vk, double nowMs) {
        if (!Valid(vk)) return false;
        const double at = pressedAt_[size_t(vk)];
        pressedAt_[size_t(vk)] = kNone;
        return at != kNone && nowMs - at <= kMemoryMs;
    }
    void Clear() { pressedAt_.fill(kNone); }

private:
    static constexpr double kNone = -1e300;
    static bool Valid(int vk) { return vk >= 0 && vk < 256; }
    std::array<double, 256> pressedAt_ = Filled();
    static std::array<double, 256> Filled() {
        std::array<double, 256> a{};
        a.fill(kNone);
        return a;
    }
};

}  // namespace input
