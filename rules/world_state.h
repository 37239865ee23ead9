#pragma once
// The world state of a fight: module-level 16-bit integers and fixed slot arrays, plus
// the rule procedures that read and change them. Everything starts at 0.
#include <cstdint>

namespace Module1 {

using Int = int16_t;

constexpr int kShotSlots = 10;
constexpr int kBulletSlots = 20;

// PlayState values.
constexpr Int kInPlay = 0;
constexpr Int kAreaClear = 1;
constexpr Int kShipDestroyed = 2;
constexpr Int kPreparing = 3;

// Actors: slot 0 the ship, slot 1 the guardian.
extern Int ActorX[2], ActorY[2], ActorDX[2], ActorDY[2];

// Player shots: 0 free, 1 flying, 2 hit this frame.
extern Int ShotState[kShotSlots], ShotX[kShotSlots], ShotY[kShotSlots];
extern Int ShotDX[kShotSlots], ShotDY[kShotSlots];
extern Int ShotMax;

// Guardian bullets.
extern Int BulletOn[kBulletSlots], BulletX[kBulletSlots], BulletY[kBulletSlots];
extern Int BulletDX[kBulletSlots], BulletDY[kBulletSlots], BulletLunged[kBulletSlots];
extern Int BulletMax;

// The guardian's parameters for the current area.
extern Int GuardianHP, MovePattern, ShotPattern, FireInterval, FireCountdown;

// Progress.
extern Int AreaNo, GuardianNo, TrialCount, PlayState;

// Flags of the music and the title screen.
extern Int MusicRestart, EndingMusic, AreaSelectUsed;

// Every variable above back to 0, as at program start (tests and tools).
void ClearWorldState();

// Number conversion of the game: nearest integer, halves to the even neighbour.
Int CInt(double value);

void ResetArea();

// Player control, shots and pause.
void ReadPlayerInput();
void CheckShotHits();
void PauseGame();

// Guardian movement and fire.
void SteerGuardian();
void GuardianTurn();
void SpawnBullet(Int slot);
void UpdateBullets();

}  // namespace Module1
