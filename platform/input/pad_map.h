#pragma once
// What a gamepad means to the game: its buttons and left stick as the keys the game polls,
// and as the area-select dialog's keys. A plain table, free of any input library, so every
// host maps a pad the same way. Button numbers follow the standard controller layout
// (the order SDL's game-controller layer uses).
#include <array>
#include <cstdint>

#include "platform/dialog/input_dialog.h"

namespace input {

enum class PadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
constexpr int kPadButtons = int(PadButton::Count);

// Stick travel below this (of 32767) is the stick at rest.
constexpr int kStickDeadZone = 10000;

struct PadState {
    std::array<bool, kPadButtons> buttons{};
    int leftX = 0, leftY = 0;  // -32768..32767, right and down positive
    bool Pressed(PadButton b) const { return buttons[size_t(b)]; }
};

// Whether the pad holds the game's virtual key vk (m_function.h's VK_ codes).
bool PadHolds(const PadState& pad, int vk);

// The virtual key a button's press stands for, for the press latch; 0 for none.
int PadKeyOf(PadButton button);

// The dialog key a button press stands for; false when it stands for none.
bool PadDialogKey(PadButton button, dialog::DialogKey& key);

}  // namespace input
