// The world state of a fight and the start state of an area attempt.
#include "rules/world_state.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tables/tables.h"

namespace Module1 {

Int ActorX[2], ActorY[2], ActorDX[2], ActorDY[2];
Int ShotState[kShotSlots], ShotX[kShotSlots], ShotY[kShotSlots];
Int ShotDX[kShotSlots], ShotDY[kShotSlots];
Int ShotMax;
Int BulletOn[kBulletSlots], BulletX[kBulletSlots], BulletY[kBulletSlots];
Int BulletDX[kBulletSlots], BulletDY[kBulletSlots], BulletLunged[kBulletSlots];
Int BulletMax;
Int GuardianHP, MovePattern, ShotPattern, FireInterval, FireCountdown;
Int AreaNo, GuardianNo, TrialCount, PlayState;
Int MusicRestart, EndingMusic, AreaSelectUsed;

namespace {
template <size_t N>
void Zero(Int (&a)[N]) {
    std::fill(std::begin(a), std::end(a), Int(0));
}
}  // namespace

void ClearWorldState() {
    for (auto* a : {&ActorX, &ActorY, &ActorDX, &ActorDY}) Zero(*a);
    for (auto* a : {&ShotState, &ShotX, &ShotY, &ShotDX, &ShotDY}) Zero(*a);
    for (auto* a : {&BulletOn, &BulletX, &BulletY, &BulletDX, &BulletDY, &BulletLunged}) Zero(*a);
    ShotMax = BulletMax = 0;
    GuardianHP = MovePattern = ShotPattern = FireInterval = FireCountdown = 0;
    AreaNo = GuardianNo = TrialCount = PlayState = 0;
    MusicRestart = EndingMusic = AreaSelectUsed = 0;
}

Int CInt(double value) {
    // nearbyint rounds halves to even under the default rounding mode.
    const double r = std::nearbyint(value);
    return Int(std::clamp(r, -32768.0, 32767.0));
}

void ResetArea() {
    ActorX[0] = 112;
    ActorY[0] = 320;
    ActorDX[0] = 0;
    ActorDY[0] = 0;
    ActorX[1] = 112;
    ActorY[1] = 64;
    Zero(ShotState);
    Zero(BulletOn);
    Zero(BulletLunged);
    LoadAreaParams();
    PlayState = kInPlay;
    FireCountdown = FireInterval;
}

}  // namespace Module1
