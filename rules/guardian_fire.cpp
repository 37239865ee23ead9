// The guardian's fire: its countdown, the nine bullet patterns, and what bullets do to
// the ship each frame.
#include <algorithm>
#include <cstdlib>

#include "platform/m_function.h"
#include "rules/world_state.h"

namespace Module1 {

namespace {

constexpr int kTouch = 16;  // ship touched when within this on both axes

// Lowest free slot the guardian may use, or -1. BulletMax comes from one digit of the
// area record; the clamp only guards the slot arrays.
int LowestFreeBullet() {
    const int last = std::min<int>(BulletMax, kBulletSlots - 1);
    for (int i = 0; i <= last; ++i) {
        if (BulletOn[i] == 0) return i;
    }
    return -1;
}

void PlaceAtGuardian(int slot, int dx, int dy) {
    BulletX[slot] = ActorX[1];
    BulletY[slot] = ActorY[1];
    BulletDX[slot] = Int(dx);
    BulletDY[slot] = Int(dy);
}

void SpawnSideBullet(int dx) {
    const int k = LowestFreeBullet();
    if (k < 0) return;
    BulletOn[k] = 1;
    PlaceAtGuardian(k, dx, 16);
}

int RandomSpread() {
    const int r = int(M_Function::Rnd() * 5);
    return (r - 2) * 8;
}

bool Touches(int x, int y) {
    return std::abs(x - ActorX[0]) <= kTouch && std::abs(y - ActorY[0]) <= kTouch;
}

}  // namespace

void GuardianTurn() {
    SteerGuardian();
    if (ShotPattern >= 0) FireCountdown = Int(FireCountdown - 1);
    if (FireCountdown >= 1) return;
    const int i = LowestFreeBullet();
    if (i >= 0) {
        BulletOn[i] = 1;
        SpawnBullet(Int(i));
    }
    // The rhythm restarts even when every slot was busy (behaviour.md [busy-countdown]).
    FireCountdown = FireInterval;
}

void SpawnBullet(Int slot) {
    if (slot < 0 || slot >= kBulletSlots) return;
    switch (ShotPattern) {
        case 0: PlaceAtGuardian(slot, 0, 16); break;
        case 1: PlaceAtGuardian(slot, 0, 32); break;
        case 2:
            // Aimed where the ship is now; about 16 frames to get there.
            PlaceAtGuardian(slot, CInt((ActorX[0] - ActorX[1]) / 16.0),
                            CInt((ActorY[0] - ActorY[1]) / 16.0));
            break;
        case 3:
        case 4: PlaceAtGuardian(slot, RandomSpread(), 8); break;
        case 5:
        case 6:
            PlaceAtGuardian(slot, 0, ShotPattern == 5 ? 16 : 32);
            SpawnSideBullet(-8);
            SpawnSideBullet(8);
            break;
        case 7:
        case 8: PlaceAtGuardian(slot, 0, 16); break;
        default:
            // Not in the area table: fire nothing rather than show a slot's old values.
            BulletOn[slot] = 0;
            BulletLunged[slot] = 0;
            break;
    }
}

void UpdateBullets() {
    const bool sideWalls = ShotPattern == 3 || ShotPattern == 4;
    const bool allWalls = ShotPattern == 4;  // never leave the field: behaviour.md [bouncing-bullets]
    const bool lunges = ShotPattern == 7 || ShotPattern == 8;
    for (int i = 0; i < kBulletSlots; ++i) {
        if (BulletOn[i] == 0) continue;
        // Walls are judged on the present position: a bullet may stand one step outside.
        if (sideWalls && BulletLunged[i] == 0 && (BulletX[i] < 0 || BulletX[i] > kFieldRight)) {
            BulletDX[i] = Int(-BulletDX[i]);
        }
        if (allWalls && BulletLunged[i] == 0 && (BulletY[i] < 0 || BulletY[i] > kFieldBottom)) {
            BulletDY[i] = Int(-BulletDY[i]);
        }
        if (lunges && BulletLunged[i] == 0 && std::abs(ActorY[0] - BulletY[i]) <= kTouch) {
            BulletLunged[i] = 1;
            BulletDX[i] = Int(ActorX[0] < BulletX[i] ? -16 : 16);
            BulletDY[i] = 0;
            if (ShotPattern == 8) BulletDX[i] = Int(BulletDX[i] * 2);
        }
        if (Touches(BulletX[i], BulletY[i])) {
            PlayHitSound();
            BulletOn[i] = 0;
            BulletLunged[i] = 0;
            // Overrides an area clear in the same frame: behaviour.md [lost-clear].
            PlayState = kShipDestroyed;
        }
    }
    if (Touches(ActorX[1], ActorY[1])) {
        PlayHitSound();
        PlayState = kShipDestroyed;
    }
}

}  // namespace Module1
