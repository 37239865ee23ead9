// The guardian's fire: countdown, the nine patterns' first volleys, the bullets' walls and
// lunge, and what destroys the ship.
#include <algorithm>
#include <set>
#include <vector>

#include "testing/rules_fixture.h"

using namespace Module1;

namespace {

// Drives the guardian's firing and the bullet and collision rules directly on the game's globals
// through the RulesTest fixture. BareField or StartArea sets up the field, ArmFire sets the firing
// globals, and GuardianTurn, UpdateBullets or RunFrame is then called by hand. BulletsInUse copies
// every slot whose BulletOn is set into a Bullet, which gtest compares with the defaulted == and
// prints with PrintTo. Case tables cover first volleys, slot use, rounding of aimed shots, firing
// timing, wall turns, lunges and the touch distance. Most cases reset the field and clear every
// bullet slot first, so none inherits bullets from the one before.
struct Bullet {
    int slot, x, y, dx, dy;
    bool operator==(const Bullet&) const = default;
};

// gtest finds this overload by argument-dependent lookup, so a failed comparison shows each
// bullet's slot, position and velocity.
void PrintTo(const Bullet& b, std::ostream* os) {
    *os << "{slot " << b.slot << " at " << b.x << "," << b.y << " v " << b.dx << "," << b.dy << "}";
}

// Slots are visited in ascending order, so expected volleys are written lowest slot first.
std::vector<Bullet> BulletsInUse() {
    std::vector<Bullet> out;
    for (int i = 0; i < kBulletSlots; ++i) {
        if (BulletOn[i]) out.push_back({i, BulletX[i], BulletY[i], BulletDX[i], BulletDY[i]});
    }
    return out;
}

// Ready to fire in the next GuardianTurn, guardian still.
void ArmFire(int pattern, int bulletMax = 5) {
    // A countdown of 1 reaches zero on the next GuardianTurn, which fires and reloads it from
    // FireInterval; the tests then expect 9.
    MovePattern = 0;
    ShotPattern = Int(pattern);
    BulletMax = Int(bulletMax);
    FireInterval = 9;
    FireCountdown = 1;
}

TEST_F(RulesTest, FirstVolleyOfEachFixedPattern) {
    struct Case {
        int pattern;
        std::vector<Bullet> volley;
    };
    // Every fixed pattern puts its centre bullet in slot 0 at the guardian's 112,64. Patterns 5
    // and 6 add side bullets at dx -8 and 8 in slots 1 and 2.
    const Case cases[] = {
        {0, {{0, 112, 64, 0, 16}}},
        {1, {{0, 112, 64, 0, 32}}},
        {2, {{0, 112, 64, 0, 16}}},
        {5, {{0, 112, 64, 0, 16}, {1, 112, 64, -8, 16}, {2, 112, 64, 8, 16}}},
        {6, {{0, 112, 64, 0, 32}, {1, 112, 64, -8, 16}, {2, 112, 64, 8, 16}}},
        {7, {{0, 112, 64, 0, 16}}},
        {8, {{0, 112, 64, 0, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern);
        BareField();
        for (int i = 0; i < kBulletSlots; ++i) BulletOn[i] = 0;
        ArmFire(c.pattern);
        GuardianTurn();
        EXPECT_EQ(BulletsInUse(), c.volley);
        EXPECT_EQ(FireCountdown, 9);
    }
}

TEST_F(RulesTest, RandomPatternsSpreadOverFiveSpeedsAtEightDown) {
    for (int pattern : {3, 4}) {
        std::set<int> seen;
        // 200 tries make missing any one of the five dx values very unlikely: (4/5)^200 is about
        // 4e-20.
        for (int n = 0; n < 200; ++n) {
            BareField();
            BulletOn[0] = 0;
            ArmFire(pattern);
            GuardianTurn();
            ASSERT_EQ(BulletOn[0], 1);
            EXPECT_EQ(BulletDY[0], 8);
            EXPECT_EQ(BulletX[0], 112);
            seen.insert(BulletDX[0]);
        }
        EXPECT_EQ(seen, (std::set<int>{-16, -8, 0, 8, 16})) << "pattern " << pattern;
    }
}

TEST_F(RulesTest, SideBulletsTakeTheNextFreeSlotsAndGoMissingWhenNoneIsLeft) {
    struct Case {
        int bulletMax;
        std::vector<int> busy;
        std::vector<int> centreLeftRight;  // slots taken, -1 missing
    };
    // Usable slots run from 0 to bulletMax inclusive. With bulletMax 2 and slot 1 busy, the centre
    // takes 0, the left takes 2, and the right finds no slot and is left out.
    const Case cases[] = {
        {5, {1}, {0, 2, 3}},
        {2, {1}, {0, 2, -1}},
        {2, {0}, {1, 2, -1}},
        {2, {0, 1}, {2, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.busy));
        BareField();
        for (int i = 0; i < kBulletSlots; ++i) BulletOn[i] = 0;
        for (int slot : c.busy) PutBullet(slot, 0, 0, 0, 0);
        ArmFire(5, c.bulletMax);
        GuardianTurn();
        // dx expected for the centre, left and right bullets, in that order.
        const int dxs[] = {0, -8, 8};
        for (int k = 0; k < 3; ++k) {
            const int slot = c.centreLeftRight[size_t(k)];
            if (slot < 0) continue;
            EXPECT_EQ(BulletOn[slot], 1);
            EXPECT_EQ(BulletDX[slot], dxs[k]);
            EXPECT_EQ(BulletY[slot], 64);
        }
        EXPECT_EQ(BulletsInUse().size(),
                  c.busy.size() + size_t(std::count_if(c.centreLeftRight.begin(), c.centreLeftRight.end(),
                                                       [](int s) { return s >= 0; })));
    }
}

TEST_F(RulesTest, AimedShotsRoundHalvesToEven) {
    struct Case {
        int gx, gy, sx, sy, dx, dy;
    };
    // Velocity is the distance to the ship divided by 16, halves rounded to even. From y 72 the
    // gap of 248 gives 15.5, rounded to 16; from x 136 the gap of -24 gives -1.5, rounded to -2.
    const Case cases[] = {
        {112, 64, 112, 320, 0, 16}, {112, 72, 112, 320, 0, 16},  // 15.5 -> 16
        {112, 88, 112, 320, 0, 14},                              // 14.5 -> 14
        {0, 64, 112, 320, 7, 16},   {120, 64, 112, 320, 0, 16},  // -0.5 -> 0
        {136, 64, 112, 320, -2, 16},                             // -1.5 -> -2
        {112, 360, 112, 0, 0, -22},                              // -22.5 -> -22
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "guardian " << c.gx << "," << c.gy);
        BareField();
        ArmFire(2);
        MovePattern = -1;
        BulletOn[0] = 0;
        ActorX[1] = Int(c.gx), ActorY[1] = Int(c.gy);
        ActorX[0] = Int(c.sx), ActorY[0] = Int(c.sy);
        GuardianTurn();
        EXPECT_EQ(BulletDX[0], c.dx);
        EXPECT_EQ(BulletDY[0], c.dy);
    }
}

TEST_F(RulesTest, FiringAttemptsComeEveryIntervalFramesFromTheFirstFrame) {
    struct Case {
        int area;
        int interval;
    };
    // Area 43 fires every frame, area 0 every 9 and area 19 every 29. With interval 9 the 19
    // frames must fire exactly at 9 and 18.
    for (const Case& c : {Case{43, 1}, Case{0, 9}, Case{19, 29}}) {
        SCOPED_TRACE(::testing::Message() << "area " << c.area);
        StartArea(c.area);
        ASSERT_EQ(FireInterval, c.interval);
        std::vector<int> fired, expected;
        for (int frame = 1; frame <= 2 * c.interval + 1; ++frame) {
            GuardianTurn();
            if (!BulletsInUse().empty()) fired.push_back(frame);
            if (frame % c.interval == 0) expected.push_back(frame);
            // Freeing the slots each frame keeps this test about timing, not about room for
            // bullets.
            for (int i = 0; i < kBulletSlots; ++i) BulletOn[i] = 0;  // keep slots free
        }
        EXPECT_EQ(fired, expected);
    }
}

TEST_F(RulesTest, AllSlotsBusyFiresNothingAndStillRestartsTheCountdown) {
    BareField();
    ArmFire(0, 2);
    // Slots 0 to 2 are all that bulletMax 2 allows, so the armed shot finds none free.
    for (int i = 0; i <= 2; ++i) PutBullet(i, 0, 200, 0, 16);
    GuardianTurn();
    EXPECT_EQ(BulletsInUse().size(), 3u);
    EXPECT_EQ(FireCountdown, 9);
    BulletOn[0] = 0;
    // The countdown was reloaded to 9 though nothing fired, so with slot 0 free, 8 turns pass
    // quietly and the ninth fires.
    for (int frame = 1; frame <= 8; ++frame) GuardianTurn();
    EXPECT_EQ(BulletOn[0], 0);
    GuardianTurn();
    EXPECT_EQ(BulletOn[0], 1);
}

TEST_F(RulesTest, NegativeShotPatternFreezesTheCountdown) {
    BareField();
    // With a negative pattern the countdown must stay at 3 and no bullet appear, even over 20
    // turns.
    ShotPattern = -1;
    FireCountdown = 3;
    for (int frame = 0; frame < 20; ++frame) GuardianTurn();
    EXPECT_EQ(FireCountdown, 3);
    EXPECT_TRUE(BulletsInUse().empty());
}

TEST_F(RulesTest, UnknownShotPatternFiresNothingAndLeavesNoSlotInUse) {
    BareField();
    ArmFire(9);
    PutBullet(1, 50, 60, 1, 1);
    // Slot 1 and slot 0 keep stale positions while switched off. Neither pattern 9's turn nor
    // drawing may switch any slot on, yet the countdown still reloads.
    BulletOn[1] = 0;  // stale values in a free slot
    BulletX[0] = 7, BulletY[0] = 7;
    GuardianTurn();
    EXPECT_TRUE(BulletsInUse().empty());
    EXPECT_EQ(FireCountdown, 9);
    DrawFrame();
    EXPECT_TRUE(BulletsInUse().empty());
}

struct StepCase {
    const char* what;
    int pattern;
    int x, y, dx, dy, lunged;  // the bullet before UpdateBullets
    int ndx, ndy, nlunged;     // after
};

class BulletStepTest : public RulesTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BulletStepTest, WallsAndLungeOnThePresentPosition) {
    const StepCase& c = GetParam();
    BareField();
    ShotPattern = Int(c.pattern);
    ActorX[0] = 112, ActorY[0] = 320;
    // Slot 4 is arbitrary; the ship stands at 112,320.
    PutBullet(4, c.x, c.y, c.dx, c.dy, c.lunged);
    UpdateBullets();
    EXPECT_EQ(BulletOn[4], 1);
    EXPECT_EQ(BulletDX[4], c.ndx);
    EXPECT_EQ(BulletDY[4], c.ndy);
    EXPECT_EQ(BulletLunged[4], c.nlunged);
    EXPECT_EQ(PlayState, kInPlay);
}

// Walls are judged on the present position before moving. Pattern 3 turns past x 224 (232 turns,
// 224 not yet) and has no bottom wall. Pattern 4 also turns at the top and bottom. Patterns 7 and
// 8 lunge toward the ship once, when the bullet is within 16 above or below it: y 304 is level,
// 303 is not. Pattern 7 lunges at 16 and pattern 8 at 32, with dy set to 0 and lunged set to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulletStepTest,
    ::testing::Values(
        StepCase{"3: past the right wall turns back", 3, 232, 100, 8, 8, 0, -8, 8, 0},
        StepCase{"3: past the left wall turns back", 3, -8, 100, -16, 8, 0, 16, 8, 0},
        StepCase{"3: at 224 not yet (present position)", 3, 224, 100, 8, 8, 0, 8, 8, 0},
        StepCase{"3: no bottom wall", 3, 100, 360, 8, 8, 0, 8, 8, 0},
        StepCase{"4: past the bottom turns up", 4, 100, 360, 8, 8, 0, 8, -8, 0},
        StepCase{"4: past the top turns down", 4, 100, -8, 0, -8, 0, 0, 8, 0},
        StepCase{"4: corner turns both", 4, 232, 360, 8, 8, 0, -8, -8, 0},
        StepCase{"0: no walls", 0, 232, 100, 8, 16, 0, 8, 16, 0},
        StepCase{"7: level, left of the ship: right at 16", 7, 48, 304, 0, 16, 0, 16, 0, 1},
        StepCase{"7: level, right of the ship: left at 16", 7, 176, 336, 0, 16, 0, -16, 0, 1},
        StepCase{"8: left of the ship: right at 32", 8, 48, 320, 0, 16, 0, 32, 0, 1},
        StepCase{"8: right of the ship: left at 32", 8, 176, 320, 0, 16, 0, -32, 0, 1},
        StepCase{"7: 17 above is not level", 7, 48, 303, 0, 16, 0, 0, 16, 0},
        StepCase{"7: lunged once, never again", 7, 176, 320, 16, 0, 1, 16, 0, 1},
        StepCase{"7: no walls", 7, 232, 100, 8, 16, 0, 8, 16, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RulesTest, LungeAtTheShipsOwnXGoesRight) {
    for (int pattern : {7, 8}) {
        BareField();
        ShotPattern = Int(pattern);
        ActorX[0] = 112, ActorY[0] = 320;
        // At the ship's own x the lunge goes right and the bullet then hits the ship in the same
        // update, which switches it off and clears its lunged flag.
        PutBullet(0, 112, 320, 0, 16);
        UpdateBullets();  // lunges and then hits
        EXPECT_EQ(BulletDX[0], pattern == 7 ? 16 : 32);
        EXPECT_EQ(BulletOn[0], 0);
        EXPECT_EQ(BulletLunged[0], 0);
    }
}

TEST_F(RulesTest, ShipIsTouchedWithinSixteenOnBothAxes) {
    struct Case {
        int dx, dy;
        bool touched;
    };
    // The touch test is inclusive: 16 apart on both axes touches, and 17 on either axis misses.
    const Case cases[] = {{16, 16, true},   {-16, -16, true}, {0, 0, true},
                          {17, 0, false},  {0, 17, false},   {-17, 16, false}};
    for (const Case& c : cases) {
        for (bool byGuardian : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (byGuardian ? "guardian " : "bullet ") << c.dx << ","
                                              << c.dy);
            BareField();
            host.log.clear();
            ActorX[0] = 112, ActorY[0] = 200;
            if (byGuardian) {
                ActorX[1] = Int(112 + c.dx), ActorY[1] = Int(200 + c.dy);
            } else {
                // The bullet starts with lunged 1, so a miss keeps the flag and a hit must clear
                // it.
                PutBullet(7, 112 + c.dx, 200 + c.dy, 0, 16, 1);
            }
            UpdateBullets();
            EXPECT_EQ(PlayState, c.touched ? kShipDestroyed : kInPlay);
            EXPECT_EQ(HitSounds(), c.touched ? 1u : 0u);
            if (!byGuardian) {
                EXPECT_EQ(BulletOn[7], c.touched ? 0 : 1);
                EXPECT_EQ(BulletLunged[7], c.touched ? 0 : 1);
            }
        }
    }
}

TEST_F(RulesTest, TwoBulletsAndTheGuardianOnTheShipSoundThreeTimes) {
    BareField();
    ActorX[1] = 112, ActorY[1] = 310;
    PutBullet(0, 100, 320, 0, 16);
    PutBullet(19, 120, 330, 0, 16);
    UpdateBullets();
    // Each touching object sounds once, the guardian included, and both bullets are switched off.
    EXPECT_EQ(HitSounds(), 3u);
    EXPECT_TRUE(BulletsInUse().empty());
    EXPECT_EQ(PlayState, kShipDestroyed);
}

TEST_F(RulesTest, BulletFiredThisFrameIsTestedBeforeItMoves) {
    BareField();
    // The guardian fires at y 284 and the bullet is tested there first, then moved to 316. Only
    // the second frame tests it at 316, within 16 of the ship.
    ArmFire(1);  // 32 down: from 284 the first move would land on the ship
    ActorY[1] = 284;
    ActorDX[1] = 0;
    RunFrame();
    EXPECT_EQ(PlayState, kInPlay);
    EXPECT_EQ(BulletY[0], 316);
    RunFrame();
    EXPECT_EQ(PlayState, kShipDestroyed);
    EXPECT_EQ(BulletOn[0], 0);
}

TEST_F(RulesTest, ShipDestroyedOverridesTheLastHitOfTheSameFrame) {
    StartArea(0);
    // One hit point left, so the shot at the guardian empties it in the same frame a bullet
    // reaches the ship; both hits sound, but the ship's destruction is the state that stands.
    GuardianHP = 1;
    PutShot(0, 112, 64);
    PutBullet(3, 112, 320, 0, 16);
    RunFrame();
    EXPECT_EQ(GuardianHP, 0);
    EXPECT_EQ(PlayState, kShipDestroyed);
    EXPECT_EQ(HitSounds(), 2u);
    EXPECT_EQ(ActorX[1], 112);  // the guardian stands still once play has ended
    EXPECT_EQ(ActorX[0], 112);
}

}  // namespace
