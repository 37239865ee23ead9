// The area records decode to the guardian's parameters, and the area number maps to the
// right guardian, music and backdrop.
#include <gtest/gtest.h>

#include "testing/game_setup.h"

namespace {

using namespace Module1;

// One hand-decoded area record: the area number, then the values LoadAreaParams must leave in
// GuardianNo, GuardianHP, ActorDX[1], ActorDY[1], MovePattern, ShotPattern, BulletMax and
// FireInterval, in that field order.
struct Decoded {
    int area, guardian, hp, dx, dy, move, shot, bulletMax, interval;
};

// Every record of the table, decoded by hand.
const Decoded kAreas[] = {
    {0, 1, 30, 16, 0, 0, 0, 5, 9},    {1, 1, 30, 16, 0, 0, 0, 5, 7},    {2, 1, 30, -16, 0, 0, 0, 5, 5},
    {3, 1, 30, 16, 0, 0, 1, 5, 9},    {4, 1, 40, -16, 0, 0, 1, 5, 6},   {5, 2, 30, 16, 0, 0, 1, 5, 8},
    {6, 2, 30, 16, 0, 0, 2, 4, 9},    {7, 2, 30, -16, 0, 0, 2, 4, 5},   {8, 2, 30, 16, 0, 0, 2, 8, 5},
    {9, 2, 40, 16, 0, 0, 3, 4, 6},    {10, 3, 25, 16, 0, 3, 0, 5, 2},   {11, 3, 20, 16, 0, 0, 5, 8, 9},
    {12, 3, 20, 16, 0, 0, 5, 8, 5},   {13, 3, 20, 16, 0, 0, 6, 8, 13},  {14, 3, 30, 16, 0, 0, 6, 8, 8},
    {15, 4, 30, -16, 0, 0, 3, 3, 9},  {16, 4, 30, 16, 0, 0, 3, 4, 6},   {17, 4, 30, 16, 0, 0, 4, 3, 9},
    {18, 4, 30, -16, 0, 0, 4, 4, 6},  {19, 5, 25, 16, 8, 4, 4, 3, 29},  {20, 6, 30, -16, 0, 0, 0, 4, 2},
    {21, 6, 30, 16, 8, 2, 2, 4, 10},  {22, 6, 30, -16, 0, 3, 5, 5, 5},  {23, 6, 25, 16, 0, 0, 3, 5, 6},
    {24, 6, 35, 16, 0, 0, 4, 5, 6},   {25, 7, 30, 16, 0, 0, 0, 5, 6},   {26, 7, 30, 16, 0, 0, 7, 2, 19},
    {27, 7, 30, 32, 0, 0, 7, 2, 14},  {28, 7, 30, 16, 8, 1, 7, 2, 19},  {29, 7, 30, 16, 0, 1, 8, 1, 24},
    {30, 8, 30, 16, 0, 3, 0, 3, 5},   {31, 8, 30, -16, 0, 0, 0, 4, 2},  {32, 8, 30, -16, 0, 3, 0, 5, 2},
    {33, 8, 30, 16, 0, 0, 0, 5, 2},   {34, 8, 30, -16, 0, 3, 0, 6, 2},  {35, 9, 30, 16, 0, 2, 1, 3, 12},
    {36, 9, 30, 16, 0, 2, 1, 4, 10},  {37, 9, 30, -16, 0, 2, 0, 5, 10}, {38, 9, 30, 16, 0, 0, 6, 5, 15},
    {39, 9, 30, -16, 0, 3, 6, 5, 10}, {40, 10, 30, 16, 8, 1, 2, 5, 2},  {41, 10, 30, 16, 8, 1, 2, 7, 2},
    {42, 10, 30, 16, 8, 1, 2, 9, 2},  {43, 10, 30, 16, 8, 1, 2, 7, 1},  {44, 10, 30, 16, 8, 1, 2, 9, 1},
    {45, 11, 30, 16, 8, 1, 2, 9, 5},  {46, 11, 30, -16, 8, 4, 4, 4, 19}, {47, 11, 30, -16, 0, 1, 7, 5, 19},
    {48, 11, 30, 16, 0, 0, 1, 2, 3},  {49, 11, 30, 16, 0, 0, 8, 2, 2},  {50, 12, 50, 16, 8, 2, 6, 8, 8},
};

using TablesTest = TestSupport::GameTest;

TEST_F(TablesTest, EveryRecordDecodesToItsGuardianParameters) {
    // Records load one after another on the same fixture, so each check relies on LoadAreaParams
    // setting every field it tests rather than on what the previous area left; SCOPED_TRACE names
    // the area in any failure.
    for (const Decoded& d : kAreas) {
        SCOPED_TRACE("area " + std::to_string(d.area));
        AreaNo = Int(d.area);
        LoadAreaParams();
        // AreaNo is checked too: for areas 0..50 it must come back as set, since only areas above
        // 50 are rewritten.
        EXPECT_EQ(AreaNo, d.area);
        EXPECT_EQ(GuardianNo, d.guardian);
        EXPECT_EQ(GuardianHP, d.hp);
        EXPECT_EQ(ActorDX[1], d.dx);
        EXPECT_EQ(ActorDY[1], d.dy);
        EXPECT_EQ(MovePattern, d.move);
        EXPECT_EQ(ShotPattern, d.shot);
        EXPECT_EQ(BulletMax, d.bulletMax);
        EXPECT_EQ(FireInterval, d.interval);
    }
}

TEST_F(TablesTest, AreaNumbersMapToGuardiansIncludingTheUnreachableOnes) {
    // Mostly blocks of five areas per guardian, but 15..18 go to guardian 4 and 19 alone to
    // guardian 5; 50 maps to 12, 51 to 13, and 52 and -1 fall outside every block and give 0. Both
    // ends of each block are listed so an off-by-one at a boundary shows.
    const std::pair<int, int> cases[] = {{0, 1},   {4, 1},   {5, 2},   {9, 2},   {10, 3},  {14, 3}, {15, 4},
                                         {18, 4},  {19, 5},  {20, 6},  {24, 6},  {25, 7},  {29, 7}, {30, 8},
                                         {34, 8},  {35, 9},  {39, 9},  {40, 10}, {44, 10}, {45, 11}, {49, 11},
                                         {50, 12}, {51, 13}, {52, 0},  {-1, 0}};
    for (auto [area, guardian] : cases) EXPECT_EQ(GuardianForArea(area), guardian) << "area " << area;
}

// LoadAreaParams turns any AreaNo above 50 into 0, so 51 and 99 both load area 0's record:
// guardian 1 and the fire interval 9 that kAreas lists for area 0.
TEST_F(TablesTest, AnAreaAbove50IsPlayedAsArea0) {
    for (int area : {51, 99}) {
        AreaNo = Int(area);
        LoadAreaParams();
        EXPECT_EQ(AreaNo, 0);
        EXPECT_EQ(GuardianNo, 1);
        EXPECT_EQ(GuardianNames[GuardianNo], "LAWAQUAR");
        EXPECT_EQ(FireInterval, 9);
    }
}

TEST_F(TablesTest, GuardianGroupsShareNamesMusicAndBackdrops) {
    EXPECT_EQ(GuardianNames[4], GuardianNames[5]);
    EXPECT_EQ(GuardianNames[0], "UKNOWN");
    EXPECT_EQ(GuardianNames[12], "ADC-723");
    EXPECT_EQ(MusicFiles[12], "bgm7.mid");
    EXPECT_EQ(BackdropFiles[12], "bg05.jpg");
    // Areas 0..49 form five groups of ten sharing files by area / 10 + 1, whatever guardian the
    // area maps to: area 37 gives 3 + 1 = 4, so bgm4.mid and bg04.jpg.
    for (int area = 0; area < 50; ++area) {
        EXPECT_EQ(MusicFiles[GuardianForArea(area)], "bgm" + std::to_string(area / 10 + 1) + ".mid");
        EXPECT_EQ(BackdropFiles[GuardianForArea(area)], "bg0" + std::to_string(area / 10 + 1) + ".jpg");
    }
}

// Areas 0 and 1 share bg01.jpg and area 12 uses bg02.jpg, so five area starts over {0, 0, 1, 12,
// 0} must read only two files; the "picture " filter counts those reads in the host log.
TEST_F(TablesTest, EachBackdropIsReadOnceAndShownTheSameAtEveryAreaStart) {
    std::vector<std::vector<uint32_t>> shown;
    for (int area : {0, 0, 1, 12, 0}) {
        AreaNo = Int(area);
        LoadAreaParams();
        shown.push_back(PicBG.pixels);
    }
    const auto loads = host.LogWith("picture ");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].what, "picture bg01.jpg");
    EXPECT_EQ(loads[1].what, "picture bg02.jpg");
    // The fifth start (area 0 again, after area 12) must show exactly the first start's pixels,
    // while area 12's must differ.
    EXPECT_EQ(shown[4], shown[0]);
    EXPECT_NE(shown[3], shown[0]);
}

// Area 12 needs bg02.jpg; with that file marked missing the load must throw ProgramFailed, and the
// message must hold the full path built from the program folder and data/.
TEST_F(TablesTest, AMissingBackdropEndsTheProgramNamingTheFile) {
    host.SetMissingFile("bg02.jpg");
    host.SetProgramDir("/games/zandorax");
    AreaNo = 12;
    try {
        LoadAreaParams();
        FAIL() << "the missing backdrop went unnoticed";
    } catch (const scripted::ProgramFailed& failure) {
        EXPECT_NE(failure.message.find("/games/zandorax/data/bg02.jpg"), std::string::npos) << failure.message;
    }
}

}  // namespace
