// One frame: the backdrop, the actors, the shots and the bullets are moved by their
// velocities and drawn on picBack, the status lines are written, and the frame is shown.
#include "rules/draw_frame.h"

#include <string>

#include "gfx/surfaces.h"
#include "gfx/text.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "tables/tables.h"

namespace Module1 {

namespace {

// Copies one 32 x 32 cell of picChip, cut out by picMask, onto picBack with its top-left corner at
// (x, y). The ship, shots and explosions use row 0 of picChip, while the guardian and its bullets
// use row GuardianNo.
void DrawCell(int cellX, int cellY, int x, int y) {
    BltMasked(picChip, picMask, cellX, cellY, kSpriteSize, kSpriteSize, picBack, x, y);
}

void DrawExplosion(int x, int y) { DrawCell(2 * kSpriteSize, 0, x, y); }

// n is 0 for the ship and 1 for the guardian. An actor that has just been destroyed is drawn as an
// explosion where it stands and does not move. The others move only while PlayState is kInPlay, so
// positions stay frozen on clear, destroyed and preparing frames.
void DrawActor(int n) {
    const bool destroyed = (n == 1 && PlayState == kAreaClear) || (n == 0 && PlayState == kShipDestroyed);
    if (destroyed) {
        DrawExplosion(ActorX[n], ActorY[n]);
        return;
    }
    if (PlayState == kInPlay) {
        ActorX[n] = Int(ActorX[n] + ActorDX[n]);
        ActorY[n] = Int(ActorY[n] + ActorDY[n]);
    }
    if (n == 0) {
        DrawCell(0, 0, ActorX[0], ActorY[0]);
    } else {
        DrawCell(0, kSpriteSize * GuardianNo, ActorX[1], ActorY[1]);
    }
}

// A shot with kShotHit does not move: it explodes once and its slot is freed. The y < 0 test comes
// first, so a shot past the top is freed without being drawn, even if it was a hit.
void StepShots() {
    for (int i = 0; i < kShotSlots; ++i) {
        if (ShotState[i] == kShotFree) continue;
        if (ShotState[i] == kShotFlying) {
            ShotX[i] = Int(ShotX[i] + ShotDX[i]);
            ShotY[i] = Int(ShotY[i] + ShotDY[i]);
        }
        if (ShotY[i] < 0) {
            ShotState[i] = kShotFree;
        } else if (ShotState[i] == kShotHit) {
            DrawExplosion(ShotX[i], ShotY[i]);
            ShotState[i] = kShotFree;
        } else {
            DrawCell(kSpriteSize, 0, ShotX[i], ShotY[i]);
        }
    }
}

// A bullet is freed only once its corner is more than one sprite outside the field. For example, x
// = -32 is still drawn but x = -33 is not. Freeing also clears BulletLunged, so the next bullet in
// that slot starts unlunged.
void StepBullets() {
    for (int i = 0; i < kBulletSlots; ++i) {
        if (BulletOn[i] == 0) continue;
        BulletX[i] = Int(BulletX[i] + BulletDX[i]);
        BulletY[i] = Int(BulletY[i] + BulletDY[i]);
        if (BulletX[i] < -kSpriteSize || BulletX[i] > kFieldWidth || BulletY[i] < -kSpriteSize || BulletY[i] > kFieldHeight) {
            BulletOn[i] = 0;
            BulletLunged[i] = 0;
        } else {
            DrawCell(kSpriteSize, kSpriteSize * GuardianNo, BulletX[i], BulletY[i]);
        }
    }
}

void PrintStatusLines() {
    picBack.ForeColor = RGB(255, 255, 255);
    picBack.FontSize = 12;
    // GuardianNames has kGuardianEntries entries, so an out-of-range GuardianNo prints entry 0.
    const int guardian = (GuardianNo >= 0 && GuardianNo < kGuardianEntries) ? GuardianNo : 0;
    picBack.CurrentX = 30;
    picBack.CurrentY = 360;
    Print(picBack, "AREA " + std::to_string(AreaNo) + "   VS " + GuardianNames[guardian]);
    picBack.CurrentX = 30;
    picBack.CurrentY = 10;
    Print(picBack, "TRIAL " + std::to_string(TrialCount));
}

}  // namespace

// Drawing order sets what lies on top: backdrop, guardian, ship, shots, bullets, then text. Moving
// happens inside the drawing steps, so this runs once per frame.
void DrawFrame() {
    BltCopy(PicBG, 0, 0, kFieldWidth, kFieldHeight, picBack, 0, 0);
    DrawActor(1);
    DrawActor(0);
    StepShots();
    StepBullets();
    PrintStatusLines();
    // While an area is being prepared, picBack is composed but the window keeps its previous
    // picture.
    if (PlayState == kPreparing) return;
    BltCopy(picBack, 0, 0, kFieldWidth, kFieldHeight, frmMain, 0, 0);
    M_Function::RefreshWindow();
}

}  // namespace Module1
