// The gamepad's meaning: d-pad and stick move, A fires, B and Start pause, Back leaves the
// title, the left shoulder with left opens the area select (behaviour.md [gamepad]).
#include "platform/input/pad_map.h"

#include "platform/m_function.h"

namespace input {

namespace {

bool Left(const PadState& p) { return p.Pressed(PadButton::DpadLeft) || p.leftX <= -kStickDeadZone; }
bool Right(const PadState& p) { return p.Pressed(PadButton::DpadRight) || p.leftX >= kStickDeadZone; }
bool Up(const PadState& p) { return p.Pressed(PadButton::DpadUp) || p.leftY <= -kStickDeadZone; }
bool Down(const PadState& p) { return p.Pressed(PadButton::DpadDown) || p.leftY >= kStickDeadZone; }

}  // namespace

bool PadHolds(const PadState& p, int vk) {
    // The shoulder alone is nothing: with left it is Shift + Left.
    const bool areaSelect = p.Pressed(PadButton::LeftShoulder) && Left(p);
    switch (vk) {
        case M_Function::VK_LEFT: return Left(p);
        case M_Function::VK_RIGHT: return Right(p);
        case M_Function::VK_UP: return Up(p);
        case M_Function::VK_DOWN: return Down(p);
        case M_Function::VK_SPACE: return p.Pressed(PadButton::A);
        case M_Function::VK_SHIFT: return p.Pressed(PadButton::B) || p.Pressed(PadButton::Start) || areaSelect;
        case M_Function::VK_ESCAPE: return p.Pressed(PadButton::Back);
        default: return false;
    }
}

int PadKeyOf(PadButton button) {
    switch (button) {
        case PadButton::DpadLeft: return M_Function::VK_LEFT;
        case PadButton::DpadRight: return M_Function::VK_RIGHT;
        case PadButton::DpadUp: return M_Function::VK_UP;
        case PadButton::DpadDown: return M_Function::VK_DOWN;
        case PadButton::A: return M_Function::VK_SPACE;
        case PadButton::B:
        case PadButton::Start: return M_Function::VK_SHIFT;
        case PadButton::Back: return M_Function::VK_ESCAPE;
        default: return 0;
    }
}

bool PadDialogKey(PadButton button, dialog::DialogKey& key) {
    switch (button) {
        case PadButton::DpadUp: key = dialog::DialogKey::Up; return true;
        case PadButton::DpadDown: key = dialog::DialogKey::Down; return true;
        case PadButton::A: key = dialog::DialogKey::Ok; return true;
        case PadButton::B: key = dialog::DialogKey::Cancel; return true;
        default: return false;
    }
}

}  // namespace input
