// The ship's controls, the player's shots against the guardian, and the pause.
#include <algorithm>
#include <cstdlib>

#include "gfx/surfaces.h"
#include "gfx/text.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "tables/tables.h"

namespace Module1 {

namespace {

using M_Function::KeyDown;

constexpr int kShotSpeed = -32;

void FireShot() {
    // ShotMax is fixed at start-up; the clamp only guards the slot arrays.
    const int last = std::min<int>(ShotMax, kShotSlots - 1);
    for (int i = 0; i <= last; ++i) {
        if (ShotState[i] != kShotFree) continue;
        ShotState[i] = kShotFlying;
        ShotX[i] = ActorX[0];
        ShotY[i] = ActorY[0];
        ShotDX[i] = 0;
        ShotDY[i] = kShotSpeed;
        return;
    }
}

}  // namespace

void PlayHitSound() { M_Function::PlayWave(M_Function::AssetPath(kHitWave), 1); }

void ReadPlayerInput() {
    ActorDX[0] = 0;
    ActorDY[0] = 0;
    // Right and Down are read last so they win over their opposites wherever they may move.
    if (KeyDown(M_Function::VK_LEFT) && ActorX[0] > 0) ActorDX[0] = -kShipStep;
    if (KeyDown(M_Function::VK_UP) && ActorY[0] > 0) ActorDY[0] = -kShipStep;
    if (KeyDown(M_Function::VK_RIGHT) && ActorX[0] < kFieldRight) ActorDX[0] = kShipStep;
    if (KeyDown(M_Function::VK_DOWN) && ActorY[0] < kFieldBottom) ActorDY[0] = kShipStep;
    if (KeyDown(M_Function::VK_SPACE)) FireShot();
    // Play never runs on behind the player's back: without the keyboard it pauses as Shift
    // would (behaviour.md [focus-pause]).
    if (KeyDown(M_Function::VK_SHIFT) || !M_Function::WindowHasFocus()) PauseGame();
}

void CheckShotHits() {
    for (int i = 0; i < kShotSlots; ++i) {
        if (ShotState[i] == kShotFree) continue;
        const int dx = ShotX[i] - ActorX[1];
        const int dy = ShotY[i] - ActorY[1];
        // Narrower than contact: the shot's top must lie on the guardian's upper half
        // (behaviour.md [shot-reach]).
        if (std::abs(dx) > 16 || dy < 0 || dy > 16) continue;
        GuardianHP = Int(GuardianHP - 1);
        ShotState[i] = kShotHit;
        PlayHitSound();
        if (GuardianHP < 1) PlayState = kAreaClear;
        // No early exit: every shot on the guardian this frame counts and explodes
        // (behaviour.md [many-hits]).
    }
}

void PauseGame() {
    if (!KeyDown(M_Function::VK_CONTROL)) {
        frmMain.ForeColor = RGB(255, 255, 0);
        frmMain.FontSize = 24;
        frmMain.CurrentX = 90;
        frmMain.CurrentY = 160;
        Print(frmMain, "PAUSE");
    }
    // Swallow the press that began the pause (and a held Ctrl), then wait for a fresh
    // press and its release.
    for (;;) {
        const bool shift = KeyDown(M_Function::VK_SHIFT);
        const bool ctrl = KeyDown(M_Function::VK_CONTROL);
        if (!shift && !ctrl) break;
        M_Function::Wait(kFrameMs);
    }
    while (!KeyDown(M_Function::VK_SHIFT)) M_Function::Wait(kFrameMs);
    while (KeyDown(M_Function::VK_SHIFT)) M_Function::Wait(kFrameMs);
}

}  // namespace Module1
