// The gamepad's meaning: d-pad and stick move, A fires, B and Start pause, Back leaves the
// title, the left shoulder with left opens the area select (behaviour.md [gamepad]).
#include "platform/input/pad_map.h"

#include "platform/m_function.h"

namespace M_Function {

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
        case VK_LEFT: return Left(p);
        case VK_RIGHT: return Right(p);
        case VK_UP: return Up(p);
        case VK_DOWN: return Down(p);
        case VK_SPACE: return p.Pressed(PadButton::A);
        case VK_SHIFT: return p.Pressed(PadButton::B) || p.Pressed(PadButton::Start) || areaSelect;
        case VK_ESCAPE: return p.Pressed(PadButton::Back);
        default: return false;
    }
}

int PadKeyOf(PadButton button) {
    switch (button) {
        case PadButton::DpadLeft: return VK_LEFT;
        case PadButton::DpadRight: return VK_RIGHT;
        case PadButton::DpadUp: return VK_UP;
        case PadButton::DpadDown: return VK_DOWN;
        case PadButton::A: return VK_SPACE;
        case PadButton::B:
        case PadButton::Start: return VK_SHIFT;
        case PadButton::Back: return VK_ESCAPE;
        default: return 0;
    }
}

bool PadDialogKey(PadButton button, DialogKey& key) {
    switch (button) {
        case PadButton::DpadUp: key = DialogKey::Up; return true;
        case PadButton::DpadDown: key = DialogKey::Down; return true;
        case PadButton::A: key = DialogKey::Ok; return true;
        case PadButton::B: key = DialogKey::Cancel; return true;
        default: return false;
    }
}

}  // namespace M_Function
