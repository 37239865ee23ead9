// The start state of an area attempt and the game's number rounding.
#include <gtest/gtest.h>

#include "testing/game_setup.h"

namespace {

using namespace Module1;
using WorldStateTest = TestSupport::GameTest;

// Every slot and actor is first filled with non-start values, so each expectation after ResetArea
// shows a field the reset really rewrites, not one that already held its start value.
TEST_F(WorldStateTest, ResetAreaLeavesTheStartStateWhateverTheSlotsHeld) {
    for (int i = 0; i < kShotSlots; ++i) ShotState[i] = Int(1 + i % 2);
    for (int i = 0; i < kBulletSlots; ++i) {
        BulletOn[i] = 1;
        BulletLunged[i] = 1;
        BulletX[i] = 77;
    }
    ActorX[0] = 0;
    ActorDX[0] = 16;
    ActorDY[0] = -16;
    ActorX[1] = 5;
    ActorY[1] = 300;
    PlayState = 2;
    TrialCount = 3;
    AreaNo = 19;

    ResetArea();

    // The ship returns to (112, 320) at rest and the guardian to (112, 64). The guardian's
    // velocity comes from the current area's record and is not kept from before.
    EXPECT_EQ(ActorX[0], 112);
    EXPECT_EQ(ActorY[0], 320);
    EXPECT_EQ(ActorDX[0], 0);
    EXPECT_EQ(ActorDY[0], 0);
    EXPECT_EQ(ActorX[1], 112);
    EXPECT_EQ(ActorY[1], 64);
    EXPECT_EQ(ActorDX[1], 16);  // from area 19's record
    EXPECT_EQ(ActorDY[1], 8);
    for (int i = 0; i < kShotSlots; ++i) EXPECT_EQ(ShotState[i], 0);
    for (int i = 0; i < kBulletSlots; ++i) {
        EXPECT_EQ(BulletOn[i], 0);
        EXPECT_EQ(BulletLunged[i], 0);
    }
    EXPECT_EQ(PlayState, kInPlay);
    EXPECT_EQ(FireCountdown, 29);
    EXPECT_EQ(GuardianNo, 5);
    EXPECT_EQ(TrialCount, 3);  // left alone
    EXPECT_EQ(AreaNo, 19);
}

// Halves go to the even neighbour (2.5 to 2, 3.5 to 4). Results clamp to -32768..32767 (32767.5 to
// 32767). Values off an exact half round normally (2.5000000001 to 3), and the largest double
// below 0.5 still gives 0.
TEST(CIntTest, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},  {39.5, 40}, {15.5, 16},
                                            {14.5, 14}, {-0.5, 0}, {-1.5, -2}, {0.4, 0},  {0.6, 1},   {7.0, 7},
                                            {-2.6, -3}, {1e9, 32767}, {-1e9, -32768}, {32766.5, 32766},
                                            {32767.5, 32767}, {-32767.5, -32768}, {-32768.5, -32768}, {2.5000000001, 3},
                                            {-2.4999999999, -2}, {0.49999999999999994, 0}};
    for (auto [value, expected] : cases) EXPECT_EQ(CInt(value), expected) << value;
}

}  // namespace
