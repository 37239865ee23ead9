// The guardian's movement patterns: one steering and one frame step per case, and the
// longer runs the patterns are known by.
#include <vector>

#include "testing/rules_fixture.h"

using namespace Module1;

namespace {

// One row of the steering table: the guardian's state before the frame, the velocity and position
// SteerGuardian must leave, and the position after DrawFrame adds that velocity.
struct SteerCase {
    const char* what;
    int pattern;
    int x, y, dx, dy;     // before the frame
    int sdx, sdy;         // velocity after SteerGuardian
    int sx, sy;           // position after SteerGuardian (wrap-around jumps)
    int fx, fy;           // position after the frame step
};

class SteerTest : public RulesTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, OneFrame) {
    const SteerCase& c = GetParam();
    BareField();
    MovePattern = Int(c.pattern);
    ActorX[1] = Int(c.x), ActorY[1] = Int(c.y), ActorDX[1] = Int(c.dx), ActorDY[1] = Int(c.dy);
    ActorY[0] = 352, ActorX[0] = c.x < 112 ? 224 : 0;  // keep the ship out of reach
    // SteerGuardian sets the velocity and may jump the position, and DrawFrame then adds the
    // velocity; in the pattern 1 wrap row, y 368 becomes -32 here and -24 after the frame.
    SteerGuardian();
    EXPECT_EQ(ActorDX[1], c.sdx);
    EXPECT_EQ(ActorDY[1], c.sdy);
    EXPECT_EQ(ActorX[1], c.sx);
    EXPECT_EQ(ActorY[1], c.sy);
    DrawFrame();
    EXPECT_EQ(ActorX[1], c.fx);
    EXPECT_EQ(ActorY[1], c.fy);
}

// The rows show where each pattern turns. Pattern 0 flips dx when the step would pass 0 or 224, so
// 224 + 16 flips to -16 while 208 + 16 may land on 224. Pattern 3 wraps when the landing point
// passes 256, so 240 + 16 stays but 240 + 32 jumps to -32. Pattern 4 bounces on both axes: 348 + 8
// = 356 would pass 352, so dy becomes -8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteerTest,
    ::testing::Values(
        SteerCase{"0: forces dy to 0", 0, 112, 64, 16, 8, 16, 0, 112, 64, 128, 64},
        SteerCase{"0: turns before passing 224", 0, 224, 64, 16, 0, -16, 0, 224, 64, 208, 64},
        SteerCase{"0: turns before passing 0", 0, 0, 64, -16, 0, 16, 0, 0, 64, 16, 64},
        SteerCase{"0: may reach 224 exactly", 0, 208, 64, 16, 0, 16, 0, 208, 64, 224, 64},
        SteerCase{"1: keeps drifting", 1, 112, 64, 16, 8, 16, 8, 112, 64, 128, 72},
        SteerCase{"1: 368 is not past the wrap", 1, 112, 360, 16, 8, 16, 8, 112, 360, 128, 368},
        SteerCase{"1: wraps from 368 to the top", 1, 112, 368, 16, 8, 16, 8, 112, -32, 128, -24},
        SteerCase{"2: start turns into a left sweep", 2, 112, 64, 16, 8, -16, 0, 112, 64, 96, 64},
        SteerCase{"2: below x 32 the sweep goes right", 2, 16, 80, 0, 16, 16, 0, 16, 80, 32, 80},
        SteerCase{"2: steps down at the right edge", 2, 224, 64, 16, 0, 0, 16, 224, 64, 224, 80},
        SteerCase{"2: then sweeps left", 2, 224, 80, 0, 16, -16, 0, 224, 80, 208, 80},
        SteerCase{"2: steps down at the left edge", 2, 0, 64, -16, 0, 0, 16, 0, 64, 0, 80},
        SteerCase{"2: then sweeps right", 2, 0, 80, 0, 16, 16, 0, 0, 80, 16, 80},
        SteerCase{"2: step down from 352 reaches 368", 2, 224, 352, 16, 0, 0, 16, 224, 352, 224, 368},
        SteerCase{"2: next step down wraps", 2, 0, 368, -16, 0, 0, 16, 0, -32, 0, -16},
        SteerCase{"3: off the right, in from the left", 3, 256, 64, 16, 0, 16, 0, -32, 64, -16, 64},
        SteerCase{"3: 256 itself is still reached", 3, 240, 64, 16, 0, 16, 0, 240, 64, 256, 64},
        SteerCase{"3: off the left, in from the right", 3, -32, 64, -16, 8, -16, 0, 288, 64, 272, 64},
        SteerCase{"3: fast off the right", 3, 240, 64, 32, 0, 32, 0, -32, 64, 0, 64},
        SteerCase{"4: bounces on both axes", 4, 224, 352, 16, 8, -16, -8, 224, 352, 208, 344},
        SteerCase{"4: and off the top-left", 4, 0, 0, -16, -8, 16, 8, 0, 0, 16, 8},
        SteerCase{"4: no vertical wrap", 4, 112, 348, 16, 8, 16, -8, 112, 348, 128, 340},
        SteerCase{"outside 0..4 steers nothing", 5, 300, 400, 16, 8, 16, 8, 300, 400, 316, 408},
        SteerCase{"negative steers nothing", -1, 112, 64, -16, 8, -16, 8, 112, 64, 96, 72}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Guardian x after each frame, steering and frame step only.
std::vector<int> GuardianXs(int frames) {
    // Reads and moves the shared actor state, so the caller places the guardian and the ship
    // first; each entry is x after that frame's step.
    std::vector<int> xs;
    for (int f = 0; f < frames; ++f) {
        SteerGuardian();
        DrawFrame();
        xs.push_back(ActorX[1]);
    }
    return xs;
}

// Area 27 moves by 32. From 208 the next step would reach 240, past 224, and from 16 it would
// reach -16, below 0, so the guardian turns at both points and reaches neither edge.
TEST_F(RulesTest, Area27TurnsAt208And16AndNeverReachesTheEdges) {
    StartArea(27);
    ActorY[0] = 352, ActorX[0] = 0;
    const std::vector<int> expected = {144, 176, 208, 176, 144, 112, 80, 48,
                                       16,  48,  80,  112, 144, 176, 208, 176};
    EXPECT_EQ(GuardianXs(int(expected.size())), expected);
}

// -16 - 16 = -32 is kept, but the next step to -48 wraps to 288, which the frame step turns into
// 272.
TEST_F(RulesTest, Pattern3WithLeftwardSpeedComesBackInFromTheRight) {
    BareField();
    MovePattern = 3;
    ActorX[1] = -16, ActorDX[1] = -16;
    EXPECT_EQ(GuardianXs(4), (std::vector<int>{-32, 272, 256, 240}));
}

TEST_F(RulesTest, Pattern4SweepsTheWholeHeightIntoTheShipsRows) {
    StartArea(19);  // pattern 4, velocity (16, 8) from (112, 64)
    ActorX[0] = 0, ActorY[0] = 0;
    std::vector<int> ys;
    for (int f = 0; f < 80; ++f) {
        SteerGuardian();
        DrawFrame();
        ys.push_back(ActorY[1]);
        ASSERT_GE(ActorY[1], 0);
        ASSERT_LE(ActorY[1], 352);
        ASSERT_GE(ActorX[1], 0);
        ASSERT_LE(ActorX[1], 224);
    }
    // 64 + 8k reaches 352 in frame 36, then comes back down by 8.
    EXPECT_EQ(ys[35], 352);
    // ys[79] is 352 - 352 = 0: after 44 frames of -8 the guardian lands exactly on the top row,
    // and the asserts above check that it never crosses it.
    EXPECT_EQ(ys[36], 344);
    EXPECT_EQ(ys[79], 352 - 8 * 44);
}

// The guardian at 256 moving +16 jumps to -32 during GuardianTurn. A shot placed at that new spot
// must already count as a hit in the same frame's CheckShotHits: its state becomes 2 and HP drops
// from 30 to 29.
TEST_F(RulesTest, WrapAroundJumpCountsForTheHitTestsOfTheSameFrame) {
    BareField();
    MovePattern = 3;
    ActorX[1] = 256, ActorDX[1] = 16;
    PutShot(0, -32, 64);
    GuardianTurn();
    CheckShotHits();
    EXPECT_EQ(ShotState[0], 2);
    EXPECT_EQ(GuardianHP, 29);
}

}  // namespace
