// The platform utilities on the scripted host: waits, the window timer, the close request,
// key polling and the program directory.
#include <gtest/gtest.h>

#include "testing/game_setup.h"

namespace {

using namespace M_Function;
using namespace scripted;

// The tick handler is a captureless lambda, so its count lives at namespace scope. SetUp zeroes it
// so no test sees another's ticks.
int gTicks = 0;

class HostTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        TestSupport::GameTest::SetUp();
        gTicks = 0;
        host.SetHandlers({[] {
                              int16_t cancel = 0;
                              Module1::Form_Unload(cancel);
                          },
                          [] { ++gTicks; }});  // the unload as Main's; the tick counted
    }
};

// The close is due at 0, but Wait(0) and Wait(-20) neither move the clock nor handle it. The first
// positive wait handles it and throws ProgramEnded.
TEST_F(HostTest, WaitLetsAtLeastTheTimePassAndZeroOrLessHandlesNothing) {
    host.ScheduleClose(0);
    Wait(0);
    Wait(-20);
    EXPECT_EQ(host.NowMs(), 0);
    EXPECT_TRUE(host.LogWith("unload").empty());
    EXPECT_THROW(Wait(1), ProgramEnded);
}

// The clock stops at the close, 1234, not at the end of the 60000 ms wait. The last four log
// entries put the unload first, then the music stopped and closed, then the end with status 0.
TEST_F(HostTest, ClosingDuringALongWaitStopsTheMusicAndEndsAtOnce) {
    PlayMidi(AssetPath("bgm1.mid"));
    host.ScheduleClose(1234);
    try {
        Wait(60000);
        FAIL() << "the wait outlived the close";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(host.NowMs(), 1234);
    const auto& log = host.log;
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4].what, "unload");
    EXPECT_EQ(log[log.size() - 3].what, "midi stop");
    EXPECT_EQ(log[log.size() - 2].what, "midi close");
    EXPECT_EQ(log.back().what, "end 0");
}

// Enabled at 300, the first tick comes at 1300, not at 1000 from the start: 999 ms on there is
// nothing, and one ms more gives one tick. 2000 ms more reach 3300, with ticks at 2300 and 3300;
// once the timer is disabled no more come.
TEST_F(HostTest, TheTimerTicksFirstOneIntervalAfterItIsEnabled) {
    Wait(300);
    SetBGMCheckEnabled(true);
    Wait(999);
    EXPECT_EQ(gTicks, 0);
    Wait(1);
    EXPECT_EQ(gTicks, 1);
    Wait(2000);
    EXPECT_EQ(gTicks, 3);
    SetBGMCheckEnabled(false);
    Wait(5000);
    EXPECT_EQ(gTicks, 3);
}

// The tap is pressed at 10 and released at 20, before the first poll at 70, yet KeyDown still
// reports it once. GetAsyncKeyState returns a 16-bit value whose high bit marks a held key, so a
// held key reads negative.
TEST_F(HostTest, AKeyTappedBetweenTwoPollsIsReportedOnce) {
    host.ScheduleKey(10, VK_SPACE, true);
    host.ScheduleKey(20, VK_SPACE, false);
    EXPECT_FALSE(KeyDown(VK_SPACE));
    Wait(70);
    EXPECT_TRUE(KeyDown(VK_SPACE));   // the press since the last poll
    EXPECT_FALSE(KeyDown(VK_SPACE));  // reported once only
    host.SetKey(VK_LEFT, true);
    EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0);  // held: the high bit
    EXPECT_TRUE(KeyDown(VK_LEFT));
}

// In each case the press comes 10 ms and the release 20 ms after the case's start. A poll at 90 is
// 80 ms after the press and counts; at 91 it misses. Each case's second KeyDown shows that the
// first one used the tap up.
TEST_F(HostTest, ARememberedTapCountsOnlyForAPollWithinAboutOneFrame) {
    // Tapped 10..20 ms after the start; the first poll comes this many ms after the start.
    const std::pair<int, bool> cases[] = {{20, true}, {70, true}, {90, true}, {91, false},
                                          {200, false}, {60000, false}};
    for (auto [pollAt, counts] : cases) {
        const double start = host.NowMs();
        host.ScheduleKey(start + 10, VK_CONTROL, true);
        host.ScheduleKey(start + 20, VK_CONTROL, false);
        Wait(pollAt);
        EXPECT_EQ(KeyDown(VK_CONTROL), counts) << "polled " << pollAt << " ms after the start";
        EXPECT_FALSE(KeyDown(VK_CONTROL));
    }
    host.SetKey(VK_SHIFT, true);  // a held key stays held, however long ago it went down
    Wait(60000);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
}

// The root stays a single "/", every other directory gains one separator, and the blank inside
// "/my games/z" is kept.
TEST_F(HostTest, TheProgramDirectoryEndsInExactlyOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"}, {"/opt/zandorax", "/opt/zandorax/"}, {"/my games/z", "/my games/z/"}};
    for (auto [dir, expected] : cases) {
        host.SetProgramDir(dir);
        EXPECT_EQ(AppDir(), expected);
    }
    host.SetProgramDir("/opt/z");
    // AssetPath joins AppDir, "data/" and the name.
    EXPECT_EQ(AssetPath("bg01.jpg"), "/opt/z/data/bg01.jpg");
}

// Seeding with 99 twice must give the same 5000 numbers. Each number lies in [0, 1), which keeps
// int(u * 5) a valid index from 0 to 4. Each bucket should hold about 1000, anywhere from 850 to
// 1150.
TEST_F(HostTest, RandomNumbersAreUniformInTheUnitIntervalAndRepeatable) {
    RandomizeWith(99);
    std::vector<double> first;
    int buckets[5] = {};
    for (int i = 0; i < 5000; ++i) {
        const double u = Rnd();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        first.push_back(u);
        ++buckets[int(u * 5)];
    }
    for (int b : buckets) EXPECT_NEAR(b, 1000, 150);
    RandomizeWith(99);
    for (double u : first) ASSERT_EQ(Rnd(), u);
}

}  // namespace
