// The one key model every host answers the game's poll from.
#include "platform/input/key_model.h"

#include <algorithm>

namespace input {

void KeyModel::Change(int vk, bool down, KeySide side, double nowMs) {
    // An out-of-range vk changes nothing, not even the change count.
    if (!Valid(vk)) return;
    uint8_t& count = held_[size_t(vk)][size_t(side)];
    ++changes_;
    if (!down) {
        if (count > 0) --count;
        return;
    }
    // Fingers are counted up to 255 and each one latches a press; a keyboard side holds 0 or 1, so
    // auto-repeat latches nothing more.
    if (side == KeySide::Touch) {
        if (count < 255) ++count;
        latch_.Press(vk, nowMs);
    } else if (count == 0) {
        count = 1;  // a key is down once, however often the system repeats it
        latch_.Press(vk, nowMs);
    }
}

void KeyModel::PadPress(PadButton button, double nowMs) {
    const int vk = PadKeyOf(button);
    if (!vk || !focused_) return;
    ++changes_;
    latch_.Press(vk, nowMs);
}

std::vector<PadButton> KeyModel::SetPads(const std::vector<PadState>& pads) {
    std::vector<PadButton> pressed;
    for (size_t i = 0; i < pads.size(); ++i) {
        for (int b = 0; b < kPadButtons; ++b) {
            const PadButton button = PadButton(b);
            // New means pressed now but not at the same index last reading; a pad at an index the
            // last reading lacked reports every button it holds.
            if (pads[i].Pressed(button) && !(i < pads_.size() && pads_[i].Pressed(button))) pressed.push_back(button);
        }
    }
    pads_ = pads;
    return pressed;
}

void KeyModel::SetFocus(bool focused) {
    focused_ = focused;
    if (focused) return;
    // Clearing every side's count lets go of keys whose releases will never arrive.
    for (auto& sides : held_) sides.fill(0);
    latch_.Clear();
}

bool KeyModel::Held(int vk) const {
    const auto& sides = held_[size_t(vk)];
    if (std::any_of(sides.begin(), sides.end(), [](uint8_t n) { return n > 0; })) return true;
    return std::any_of(pads_.begin(), pads_.end(), [vk](const PadState& p) { return PadHolds(p, vk); });
}

int16_t KeyModel::Poll(int vk, double nowMs) {
    if (!Valid(vk)) return 0;
    // Taken before the focus check, so a press is used up even while unfocused.
    const bool latched = latch_.Take(vk, nowMs);
    if (!focused_) return 0;
    if (Held(vk)) return int16_t(-32768);
    return latched ? 1 : 0;
}

}  // namespace input
