// The ship's controls, its shots against the guardian, and the pause.
#include <vector>

#include "gfx/surfaces.h"
#include "testing/rules_fixture.h"

using namespace Module1;
using M_Function::VK_CONTROL;
using M_Function::VK_DOWN;
using M_Function::VK_LEFT;
using M_Function::VK_RIGHT;
using M_Function::VK_SHIFT;
using M_Function::VK_SPACE;
using M_Function::VK_UP;

namespace {

struct MoveCase {
    const char* what;
    int x, y;
    std::vector<int> keys;
    int dx, dy;
};

class ShipMoveTest : public RulesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ShipMoveTest, VelocityFromKeysAndEdges) {
    const MoveCase& c = GetParam();
    BareField();
    ActorX[0] = Int(c.x), ActorY[0] = Int(c.y);
    ActorDX[0] = 48, ActorDY[0] = 48;  // last frame's velocity never carries over
    for (int vk : c.keys) host.SetKey(vk, true);
    ReadPlayerInput();
    EXPECT_EQ(ActorDX[0], c.dx);
    EXPECT_EQ(ActorDY[0], c.dy);
    DrawFrame();
    EXPECT_EQ(ActorX[0], c.x + c.dx);
    EXPECT_EQ(ActorY[0], c.y + c.dy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShipMoveTest,
    ::testing::Values(
        MoveCase{"no key", 112, 160, {}, 0, 0},
        MoveCase{"left and right mid-field: right wins", 112, 160, {VK_LEFT, VK_RIGHT}, 16, 0},
        MoveCase{"left and right at the right edge: left", 224, 160, {VK_LEFT, VK_RIGHT}, -16, 0},
        MoveCase{"left and right at the left edge: right", 0, 160, {VK_LEFT, VK_RIGHT}, 16, 0},
        MoveCase{"up and down mid-field: down wins", 112, 160, {VK_UP, VK_DOWN}, 0, 16},
        MoveCase{"up and down at the bottom: up", 112, 352, {VK_UP, VK_DOWN}, 0, -16},
        MoveCase{"up and down at the top: down", 112, 0, {VK_UP, VK_DOWN}, 0, 16},
        MoveCase{"left at x 0", 0, 160, {VK_LEFT}, 0, 0},
        MoveCase{"up at y 0", 112, 0, {VK_UP}, 0, 0},
        MoveCase{"right at x 224", 224, 160, {VK_RIGHT}, 0, 0},
        MoveCase{"down at y 352", 112, 352, {VK_DOWN}, 0, 0},
        MoveCase{"up-left", 112, 160, {VK_LEFT, VK_UP}, -16, -16},
        MoveCase{"down-right", 112, 160, {VK_RIGHT, VK_DOWN}, 16, 16},
        MoveCase{"up-right in the top-right corner", 224, 0, {VK_RIGHT, VK_UP}, 0, 0},
        MoveCase{"down-left at the bottom", 16, 352, {VK_LEFT, VK_DOWN}, -16, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RulesTest, SpaceFillsTheLowestFreeSlotUpToThree) {
    struct Case {
        std::vector<int> busy;  // ShotState of slots 0..2
        int fired;              // slot that takes the shot, -1 none
    };
    const Case cases[] = {
        {{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{1, 1, 0}, 2}, {{0, 1, 1}, 0},
        {{1, 0, 1}, 1}, {{2, 0, 0}, 1}, {{1, 1, 1}, -1}, {{2, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.busy));
        BareField();
        for (int i = 0; i < kShotSlots; ++i) ShotState[i] = 0;
        for (int i = 0; i < 3; ++i) {
            ShotState[i] = Int(c.busy[size_t(i)]);
            ShotX[i] = ShotY[i] = ShotDX[i] = ShotDY[i] = 5;
        }
        ActorX[0] = 48, ActorY[0] = 96;
        Hold({VK_SPACE});
        ReadPlayerInput();
        for (int i = 0; i < kShotSlots; ++i) {
            const int before = i < 3 ? c.busy[size_t(i)] : 0;
            EXPECT_EQ(ShotState[i], i == c.fired ? 1 : before) << "slot " << i;
        }
        if (c.fired >= 0) {
            EXPECT_EQ(ShotX[c.fired], 48);
            EXPECT_EQ(ShotY[c.fired], 96);
            EXPECT_EQ(ShotDX[c.fired], 0);
            EXPECT_EQ(ShotDY[c.fired], -32);
        }
    }
}

TEST_F(RulesTest, HeldSpaceKeepsThreeShotsInTheAirAndRefillsAFreedSlot) {
    BareField();
    ActorX[1] = 0, ActorY[1] = -200;  // out of the shots' way
    Hold({VK_SPACE});
    for (int frame = 1; frame <= 3; ++frame) RunFrame();
    EXPECT_EQ(ShotY[0], 224);  // fired at 320, moved three times
    EXPECT_EQ(ShotY[1], 256);
    EXPECT_EQ(ShotY[2], 288);
    RunFrame();  // all three busy: nothing new
    EXPECT_EQ(ShotY[0], 192);
    EXPECT_EQ(ShotY[2], 256);
    for (int i = 3; i < kShotSlots; ++i) EXPECT_EQ(ShotState[i], 0);
    ShotState[1] = 0;
    RunFrame();
    EXPECT_EQ(ShotState[1], 1);
    EXPECT_EQ(ShotY[1], 288);
}

TEST_F(RulesTest, HitWindowIsSymmetricInXAndReachesOnlyDownwardInY) {
    struct Case {
        int dx, dy;
        bool hit;
    };
    const Case cases[] = {
        {-16, 0, true},  {16, 16, true},  {0, 0, true},    {16, 0, true},  {-16, 16, true},
        {0, -1, false},  {0, 17, false},  {17, 0, false},  {-17, 0, false}, {-16, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.dx << "," << c.dy);
        BareField();
        host.log.clear();
        ActorX[1] = 96, ActorY[1] = 80;
        PutShot(1, 96 + c.dx, 80 + c.dy);
        CheckShotHits();
        EXPECT_EQ(ShotState[1], c.hit ? 2 : 1);
        EXPECT_EQ(GuardianHP, c.hit ? 29 : 30);
        EXPECT_EQ(HitSounds(), c.hit ? 1u : 0u);
        EXPECT_EQ(PlayState, kInPlay);
    }
}

TEST_F(RulesTest, TwoHitsInOneFrameCountTwiceAndBothExplodeOnce) {
    BareField();
    GuardianHP = 2;
    PutShot(0, 112, 64);
    PutShot(2, 100, 70);
    CheckShotHits();
    EXPECT_EQ(GuardianHP, 0);
    EXPECT_EQ(PlayState, kAreaClear);
    EXPECT_EQ(HitSounds(), 2u);
    EXPECT_EQ(ShotState[0], 2);
    EXPECT_EQ(ShotState[2], 2);
    DrawFrame();  // the explosion is shown where it hit, and the slot is freed
    EXPECT_EQ(ShotState[0], 0);
    EXPECT_EQ(ShotState[2], 0);
    EXPECT_EQ(ShotY[0], 64);
}

TEST_F(RulesTest, ScanGoesOnAfterTheLastHitThroughEverySlot) {
    BareField();
    GuardianHP = 1;
    PutShot(0, 112, 64);
    PutShot(5, 112, 70);  // slots above ShotMax are never fired but are still scanned
    PutShot(9, 128, 80);
    CheckShotHits();
    EXPECT_EQ(GuardianHP, -2);
    EXPECT_EQ(PlayState, kAreaClear);
    EXPECT_EQ(HitSounds(), 3u);
    EXPECT_EQ(ShotState[5], 2);
    EXPECT_EQ(ShotState[9], 2);
}

// Pauses: keys on the virtual clock, the text on the window, and when play goes on.
struct PauseCase {
    const char* what;
    bool ctrlAtStart;
    std::vector<std::pair<double, std::pair<int, bool>>> schedule;
    double resumesAt;  // the last release the pause waits for
};

class PauseTest : public RulesTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, WaitsForAFreshShiftPressAndItsRelease) {
    const PauseCase& c = GetParam();
    BareField();
    frmMain.CurrentX = 3;
    if (c.ctrlAtStart) host.SetKey(VK_CONTROL, true);
    host.SetKey(VK_SHIFT, true);
    for (const auto& [t, key] : c.schedule) host.ScheduleKey(t, key.first, key.second);
    ReadPlayerInput();
    EXPECT_GE(host.NowMs(), c.resumesAt);
    EXPECT_LT(host.NowMs(), c.resumesAt + 70 + 1);
    std::vector<scripted::ScriptedHost::TextEntry> pause;
    for (const auto& t : host.texts) {
        if (t.text == "PAUSE") pause.push_back(t);
    }
    if (c.ctrlAtStart) {
        EXPECT_TRUE(pause.empty());
        EXPECT_EQ(frmMain.CurrentX, 3);
    } else {
        ASSERT_EQ(pause.size(), 1u);
        EXPECT_EQ(pause[0].surface, "frmMain");
        EXPECT_EQ(pause[0].x, 90);
        EXPECT_EQ(pause[0].y, 160);
        EXPECT_EQ(pause[0].color, RGB(255, 255, 0));
        EXPECT_EQ(pause[0].size, 24);
        EXPECT_EQ(pause[0].t, 0);
    }
    EXPECT_EQ(host.LogWith("wave").size(), 0u);
}

// The same key story with and without Ctrl: Shift goes up at 100 and is tapped again at
// 200..300 while Ctrl may still be held (Ctrl up at 400), then tapped at 600..800.
const std::vector<std::pair<double, std::pair<int, bool>>> kTaps = {
    {100, {VK_SHIFT, false}}, {200, {VK_SHIFT, true}},    {300, {VK_SHIFT, false}},
    {400, {VK_CONTROL, false}}, {600, {VK_SHIFT, true}}, {800, {VK_SHIFT, false}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PauseTest,
                         ::testing::Values(PauseCase{"shift alone", false, kTaps, 300},
                                           PauseCase{"ctrl held: no text, taps swallowed", true,
                                                     kTaps, 800}),
                         [](const auto& info) { return info.param.ctrlAtStart ? "Ctrl" : "Shift"; });

TEST_F(RulesTest, ACtrlTappedLongBeforeAPauseLeavesItsTextOn) {
    BareField();
    host.SetKey(VK_CONTROL, true);
    host.SetKey(VK_CONTROL, false);
    for (int frame = 0; frame < 30; ++frame) RunFrame();  // Ctrl is not polled in play
    Hold({VK_SHIFT});
    host.ScheduleKey(host.NowMs() + 100, VK_SHIFT, false);
    host.ScheduleKey(host.NowMs() + 200, VK_SHIFT, true);
    host.ScheduleKey(host.NowMs() + 300, VK_SHIFT, false);
    ReadPlayerInput();
    size_t shown = 0;
    for (const auto& t : host.texts) shown += t.text == "PAUSE";
    EXPECT_EQ(shown, 1u);
}

TEST_F(RulesTest, FrameGoesOnAfterThePauseWithTheMoveAndShotSetBeforeIt) {
    BareField();
    Hold({VK_LEFT, VK_SPACE, VK_SHIFT});
    host.ScheduleKey(100, VK_SHIFT, false);
    host.ScheduleKey(200, VK_SHIFT, true);
    host.ScheduleKey(300, VK_SHIFT, false);
    ReadPlayerInput();
    EXPECT_GE(host.NowMs(), 300);
    EXPECT_EQ(ActorDX[0], -16);
    EXPECT_EQ(ShotState[0], 1);
    EXPECT_EQ(ShotX[0], 112);
    DrawFrame();
    EXPECT_EQ(ActorX[0], 96);
}

}  // namespace

namespace {

// Another window takes the keyboard during play: the next frame pauses with the text, keys
// read as up until the window has it back, and play goes on only with a fresh Shift.
TEST_F(RulesTest, LosingTheFocusPausesUntilShiftOnceItIsBack) {
    BareField();
    host.SetKey(VK_CONTROL, true);  // held as the focus goes: the window never hears it let go
    host.ScheduleFocus(0, false);
    host.ScheduleKey(100, VK_SHIFT, true);  // typed into the other window
    host.ScheduleKey(150, VK_SHIFT, false);
    host.ScheduleFocus(400, true);
    host.ScheduleKey(600, VK_SHIFT, true);
    host.ScheduleKey(700, VK_SHIFT, false);
    ReadPlayerInput();
    EXPECT_GE(host.NowMs(), 700);
    EXPECT_LT(host.NowMs(), 700 + 70 + 1);
    size_t pauses = 0;
    for (const auto& t : host.texts) pauses += t.text == "PAUSE";
    EXPECT_EQ(pauses, 1u);

    // With the focus kept, a frame reads its keys and does not pause.
    const double before = host.NowMs();
    Hold({VK_LEFT});
    ReadPlayerInput();
    EXPECT_EQ(host.NowMs(), before);
    EXPECT_EQ(ActorDX[0], -16);
}

}  // namespace
