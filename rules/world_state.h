#pragma once
// The world state of a fight: module-level 16-bit integers and fixed slot arrays, plus
// the rule procedures that read and change them. Everything starts at 0.
#include <cstdint>

#include "gfx/surfaces.h"

namespace Module1 {

using Int = int16_t;

constexpr int kShotSlots = 10;
constexpr int kBulletSlots = 20;

// Every actor, shot and bullet is one 32 x 32 sprite placed by its top-left corner; the
// ship and the guardian keep that corner within 0..kFieldRight and 0..kFieldBottom.
constexpr int kSpriteSize = 32;
constexpr int kFieldRight = kFieldWidth - kSpriteSize;    // 224
constexpr int kFieldBottom = kFieldHeight - kSpriteSize;  // 352

// Where an area attempt starts: the ship at the bottom, the guardian above it.
constexpr Int kShipStartX = 112, kShipStartY = 320;
constexpr Int kGuardianStartX = 112, kGuardianStartY = 64;
// How far a held arrow moves the ship in a frame (the page's touch steering counts in it too).
constexpr int kShipStep = 16;

// One frame of play lasts this long; the pause and the held-Shift start poll at it too.
constexpr int kFrameMs = 70;

// PlayState values.
constexpr Int kInPlay = 0;
constexpr Int kAreaClear = 1;
constexpr Int kShipDestroyed = 2;
constexpr Int kPreparing = 3;

// Actors: slot 0 the ship, slot 1 the guardian.
extern Int ActorX[2], ActorY[2], ActorDX[2], ActorDY[2];

// Player shots.
constexpr Int kShotFree = 0;
constexpr Int kShotFlying = 1;
constexpr Int kShotHit = 2;  // hit the guardian this frame: explodes where it is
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

// The start state of an area attempt: positions, empty slots, the area's record.
void ResetArea();
// Decodes the record of AreaNo into the guardian's parameters and loads its backdrop.
void LoadAreaParams();

// One frame of play in the game's order: the player's input, the guardian's turn, the
// shots' hits, the bullets, the drawing, then the frame's wait. Everything that plays
// (the game loop, the simulator, the tests, the benchmark) runs frames through here.
void RunFrame();
// Called in every RunFrame after the drawing (a replay hashes the world there); nullptr: none.
void SetFrameObserver(void (*observer)());
// A hash of the world that play changes: positions, hit points, slots, countdown, progress.
uint32_t WorldHash();

// Player control, shots and pause.
void ReadPlayerInput();
void CheckShotHits();
void PauseGame();
void PlayHitSound();  // a shot on the guardian, a bullet on the ship

// Guardian movement and fire.
void SteerGuardian();
void GuardianTurn();
void SpawnBullet(Int slot);
void UpdateBullets();

}  // namespace Module1
