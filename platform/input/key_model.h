#pragma once
// What the game polls, made from everything that can press a key: the keyboard (Shift and
// Ctrl have a key on either side), fingers on a touch screen and gamepads. Every host feeds
// its events here and answers the game's poll from here, so a key means the same on the
// desktop, in the page and in the tests.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/input/pad_map.h"
#include "platform/input/tap_latch.h"

namespace input {

// What holds a key: the keyboard's key (the left one where there are two), the right one,
// or fingers, which are counted. Each holds on its own, so letting go of one never lets go
// of a key another still holds.
enum class KeySide : uint8_t { Left, Right, Touch };

class KeyModel {
public:
    // vk went down or up at nowMs. A press is latched for the next poll of vk, unless that
    // side already held it (a second finger is a press of its own).
    void Change(int vk, bool down, KeySide side, double nowMs);
    // A gamepad's button went down: its key is latched while the window has the keyboard.
    void PadPress(PadButton button, double nowMs);
    // The pads as read now, whose buttons and sticks hold keys. Returns the buttons that went
    // down since the last reading (for hosts whose pads send no events).
    std::vector<PadButton> SetPads(const std::vector<PadState>& pads);
    size_t PadCount() const { return pads_.size(); }

    // Losing the keyboard lets go of every key and forgets every press: the window hears
    // nothing of keys let go meanwhile.
    void SetFocus(bool focused);
    bool Focused() const { return focused_; }
    // Presses typed into a dialog were meant for it, not for the game's next poll.
    void ForgetPresses() { latch_.Clear(); }

    // The poll: 0x8000 while held by any side or pad, else 1 when pressed since this key's
    // last poll (within the latch's memory), else 0; always 0 without the keyboard.
    int16_t Poll(int vk, double nowMs);
    // Presses and releases so far: a wait for a key's change watches this move.
    uint64_t Changes() const { return changes_; }

private:
    static bool Valid(int vk) { return vk >= 0 && vk < 256; }
    bool Held(int vk) const;

    std::array<std::array<uint8_t, 3>, 256> held_{};
    std::vector<PadState> pads_;
    TapLatch latch_;
    bool focused_ = true;  // no news of the focus: the keys are ours
    uint64_t changes_ = 0;
};

}  // namespace input
