// The guardian's five movement patterns, applied once a frame before the frame step.
#include "rules/world_state.h"

namespace Module1 {

namespace {

constexpr int kWrapBelow = 368;   // vertical wrap line of patterns 1 and 2
constexpr int kOffTop = -32;
constexpr int kOffLeft = -32;
constexpr int kOffRight = 288;    // back in from the right edge
constexpr int kSideJump = 256;    // past the right edge
constexpr int kSweep = 16;
constexpr int kStepDown = 16;

// Turns before the coming move would leave 0..limit.
void Bounce(Int position, Int& velocity, int limit) {
    const int next = position + velocity;
    if (next > limit || next < 0) velocity = Int(-velocity);
}

void WrapVertically() {
    if (ActorY[1] + ActorDY[1] > kWrapBelow) ActorY[1] = kOffTop;
}

void SweepAndStepDown() {
    // A nonzero y velocity means the last frame was a step down (or the area's start).
    if (ActorDY[1] != 0) {
        ActorDY[1] = 0;
        ActorDX[1] = Int(ActorX[1] >= 32 ? -kSweep : kSweep);
    }
    const int next = ActorX[1] + ActorDX[1];
    if (next > kFieldRight || next < 0) {
        ActorDY[1] = kStepDown;
        ActorDX[1] = 0;
    }
    WrapVertically();
}

void WrapSideways() {
    const int next = ActorX[1] + ActorDX[1];
    if (next < kOffLeft) {
        ActorX[1] = kOffRight;
    } else if (next > kSideJump) {
        ActorX[1] = kOffLeft;
    }
    ActorDY[1] = 0;
}

}  // namespace

void SteerGuardian() {
    switch (MovePattern) {
        case 0:
            Bounce(ActorX[1], ActorDX[1], kFieldRight);
            ActorDY[1] = 0;
            break;
        case 1:
            Bounce(ActorX[1], ActorDX[1], kFieldRight);
            WrapVertically();
            break;
        case 2:
            SweepAndStepDown();
            break;
        case 3:
            WrapSideways();
            break;
        case 4:
            Bounce(ActorX[1], ActorDX[1], kFieldRight);
            Bounce(ActorY[1], ActorDY[1], kFieldBottom);
            break;
        default:
            // Not in the area table: the guardian keeps its velocity, unbounded.
            break;
    }
}

}  // namespace Module1
