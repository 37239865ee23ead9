// Block transfers, frame composition, the strip transitions and text output.
#include <gtest/gtest.h>

#include "rules/draw_frame.h"
#include "gfx/text.h"
#include "testing/game_setup.h"

namespace {

using namespace Module1;

// A w x h surface with every pixel set to rgb.
Surface Filled(int w, int h, uint32_t rgb) {
    Surface s;
    s.Resize(w, h);
    std::fill(s.pixels.begin(), s.pixels.end(), rgb);
    return s;
}

TEST(BltTest, MaskedDrawingReplacesTheSpriteAndLetsTheRestShowThrough) {
    // A 3 x 1 sprite: a red pixel, a white pixel inside the silhouette, a transparent pixel.
    Surface colour = Filled(3, 1, RGB(255, 255, 255));
    Surface mask = Filled(3, 1, 0);
    colour.Pixel(0, 0) = RGB(200, 10, 10);
    mask.Pixel(0, 0) = RGB(255, 255, 255);
    mask.Pixel(1, 0) = RGB(255, 255, 255);
    Surface dst = Filled(5, 1, RGB(10, 20, 30));

    // Source x 0..2 lands on destination x 1..3: x 0 and 4 lie outside the sprite and x 3 takes
    // the transparent pixel.
    BltMasked(colour, mask, 0, 0, 3, 1, dst, 1, 0);
    EXPECT_EQ(dst.Pixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(dst.Pixel(1, 0), RGB(200, 10, 10));
    EXPECT_EQ(dst.Pixel(2, 0), RGB(255, 255, 255));  // white inside the silhouette stays white
    EXPECT_EQ(dst.Pixel(3, 0), RGB(10, 20, 30));
    EXPECT_EQ(dst.Pixel(4, 0), RGB(10, 20, 30));

    // The order matters: colour ANDed first and the mask ORed after would whiten the sprite.
    Surface wrong = Filled(1, 1, RGB(10, 20, 30));
    // Worked: (10,20,30) AND (200,10,10) is (8,0,10), and ORing the white mask then gives white
    // instead of red.
    wrong.Pixel(0, 0) = (wrong.Pixel(0, 0) & colour.Pixel(0, 0)) | mask.Pixel(0, 0);
    EXPECT_NE(wrong.Pixel(0, 0), dst.Pixel(1, 0));
}

TEST(BltTest, TransfersAreClippedAndNothingOutsideTheDestinationChanges) {
    Surface src = Filled(4, 4, RGB(1, 2, 3));
    struct Case {
        int dx, dy;
        int expectedChanged;
    };
    // Overlaps: at -2,-2 only the source's lower right 2 x 2 lands; at 4,4 the last 2 x 2 of the 6
    // x 6 takes the upper left; -4,0 and 6,6 miss entirely; 1,1 fits all 16.
    for (Case c : {Case{-2, -2, 4}, Case{4, 4, 4}, Case{-4, 0, 0}, Case{6, 6, 0}, Case{1, 1, 16}}) {
        Surface dst = Filled(6, 6, 0);
        BltCopy(src, 0, 0, 4, 4, dst, c.dx, c.dy);
        EXPECT_EQ(std::count(dst.pixels.begin(), dst.pixels.end(), RGB(1, 2, 3)), c.expectedChanged)
            << c.dx << "," << c.dy;
        // The size check shows clipping never resizes the destination.
        EXPECT_EQ(dst.pixels.size(), 36u);
    }
    Surface dst = Filled(6, 6, 0);
    // Only the source's lower right 2 x 2 exists beyond 2,2, so four pixels are copied.
    BltCopy(src, 2, 2, 4, 4, dst, 0, 0);  // the source rectangle runs off the source
    EXPECT_EQ(std::count(dst.pixels.begin(), dst.pixels.end(), RGB(1, 2, 3)), 4);
}

class FrameTest : public TestSupport::GameTest {
protected:
    // Area 12 and trial 1 give the status lines tested below; actor 1 gets a step of 16 so
    // movement, or its absence, shows.
    void SetUp() override {
        TestSupport::GameTest::SetUp();
        AreaNo = 12;
        TrialCount = 1;
        ResetArea();
        ActorDX[1] = 16;
        ActorDY[1] = 0;
    }
    // A sprite cell's colours at (x, y) on picBack, where not covered by anything else.
    bool CellDrawnAt(int cellX, int cellY, int x, int y) {
        // The expected buffer starts as a copy of picBack, has PicBG's 256 x 384 laid over it and
        // the cell masked on at x,y; only pixels the cell's mask marks, clipped to 256 x 384, are
        // then compared with picBack.
        Surface expected = picBack;
        BltCopy(PicBG, 0, 0, 256, 384, expected, 0, 0);
        BltMasked(picChip, picMask, cellX, cellY, 32, 32, expected, x, y);
        for (int py = std::max(0, y); py < std::min(384, y + 32); ++py)
            for (int px = std::max(0, x); px < std::min(256, x + 32); ++px)
                if (picMask.Pixel(cellX + px - x, cellY + py - y) && picBack.Pixel(px, py) != expected.Pixel(px, py))
                    return false;
        return true;
    }
};

TEST_F(FrameTest, ShotsAtTheTopEdgeAndHitShots) {
    ShotState[0] = 1;  // at y 32 moving up: drawn at 0
    ShotX[0] = 16;
    ShotY[0] = 32;
    ShotDY[0] = -32;
    ShotState[1] = 1;  // at y 31: would be at -1, freed undrawn
    ShotX[1] = 200;
    ShotY[1] = 31;
    ShotDY[1] = -32;
    ShotState[2] = 2;  // hit: one explosion where it is, no move
    ShotX[2] = 80;
    ShotY[2] = 200;
    ShotDY[2] = -32;
    ShotState[3] = 2;  // hit above the top: freed without an explosion
    ShotY[3] = -5;
    DrawFrame();
    EXPECT_EQ(ShotState[0], 1);
    EXPECT_EQ(ShotY[0], 0);
    EXPECT_EQ(ShotState[1], 0);
    // The freed shot still moved: 31 - 32 = -1.
    EXPECT_EQ(ShotY[1], -1);
    EXPECT_EQ(ShotState[2], 0);
    EXPECT_EQ(ShotY[2], 200);
    EXPECT_EQ(ShotState[3], 0);
    // Cell 32,0 is the shot at its new y 0; cell 64,0 is the explosion drawn at the hit shot's
    // place.
    EXPECT_TRUE(CellDrawnAt(32, 0, 16, 0));
    EXPECT_TRUE(CellDrawnAt(64, 0, 80, 200));
}

TEST_F(FrameTest, BulletsAtTheBoundsStayAndOnePixelFurtherAreFreed) {
    struct Case {
        int x, y;
        bool kept;
    };
    const Case cases[] = {{256, 100, true}, {257, 100, false}, {-32, 100, true}, {-33, 100, false},
                          {100, 384, true}, {100, 385, false}, {100, -32, true}, {100, -33, false}};
    int slot = 0;
    for (const Case& c : cases) {
        BulletOn[slot] = 1;
        BulletLunged[slot] = 1;
        // Each bullet starts 8 short of its case and moves 8 on both axes, so after the frame it
        // sits exactly on the case: 249 + 8 = 257 is one past 256 and is freed, while 248 + 8 =
        // 256 stays.
        BulletX[slot] = Int(c.x - 8);
        BulletY[slot] = Int(c.y - 8);
        BulletDX[slot] = 8;
        BulletDY[slot] = 8;
        ++slot;
    }
    DrawFrame();
    for (int i = 0; i < slot; ++i) {
        EXPECT_EQ(BulletOn[i], cases[i].kept ? 1 : 0) << cases[i].x << "," << cases[i].y;
        // A freed bullet's lunge flag is cleared along with it.
        EXPECT_EQ(BulletLunged[i], cases[i].kept ? 1 : 0);
    }
}

TEST_F(FrameTest, TheEndOfPlayShowsTheExplosionAndFreezesTheActors) {
    BulletOn[0] = 1;
    BulletX[0] = 40;
    BulletY[0] = 40;
    BulletDY[0] = 16;
    for (Int state : {kAreaClear, kShipDestroyed, kPreparing}) {
        // ResetArea each round, so 112 is where both actors start; their step of 16 is never
        // applied in these three states.
        ResetArea();
        BulletOn[0] = 1;
        BulletY[0] = 40;
        ActorDX[0] = 16;
        PlayState = state;
        const int presents = host.presents;
        DrawFrame();
        EXPECT_EQ(ActorX[0], 112) << state;
        EXPECT_EQ(ActorX[1], 112) << state;
        EXPECT_EQ(BulletY[0], 56) << state;  // bullets move whatever the state
        // A preparing frame presents nothing; the other two states present once.
        EXPECT_EQ(host.presents, presents + (state == kPreparing ? 0 : 1));
        if (state == kAreaClear) {
            // The explosion cell is drawn at 112,64 when the area is clear and at 112,320 when the
            // ship is destroyed.
            EXPECT_TRUE(CellDrawnAt(64, 0, 112, 64));
        } else if (state == kShipDestroyed) {
            EXPECT_TRUE(CellDrawnAt(64, 0, 112, 320));
        }
    }
    // Back in play both actors advance by 16, from 112 to 128, and cell 0,96 is drawn at the moved
    // position.
    ResetArea();
    ActorDX[0] = 16;
    PlayState = kInPlay;
    DrawFrame();
    EXPECT_EQ(ActorX[0], 128);
    EXPECT_EQ(ActorX[1], 112 + 16);
    EXPECT_TRUE(CellDrawnAt(0, 32 * 3, 128, 64));
}

TEST_F(FrameTest, PreparingLeavesTheWindowUntouched) {
    std::fill(frmMain.pixels.begin(), frmMain.pixels.end(), RGB(9, 9, 9));
    PlayState = kPreparing;
    DrawFrame();
    // Every one of the 256 x 384 pixels still holds the fill colour.
    EXPECT_EQ(std::count(frmMain.pixels.begin(), frmMain.pixels.end(), RGB(9, 9, 9)), 256 * 384);
    PlayState = kInPlay;
    DrawFrame();
    EXPECT_EQ(frmMain.pixels, picBack.pixels);
}

TEST_F(FrameTest, TheStatusLinesNameTheAreaGuardianAndTrial) {
    DrawFrame();
    std::vector<std::string> lines;
    // Only texts drawn on picBack count, in drawing order.
    for (const auto& t : host.texts)
        if (t.surface == "picBack") lines.push_back(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "AREA 12   VS SHOGARLA@30,360");
    EXPECT_EQ(lines[1], "TRIAL 1@30,10");
    // The first text drawn in the frame is white at size 12.
    EXPECT_EQ(host.texts[0].color, RGB(255, 255, 255));
    EXPECT_EQ(host.texts[0].size, 12);
}

TEST(TextPixelsTest, StatusTextLandsOnTheBackBufferInWhite) {
    // This test builds its own host instead of the fixture's and detaches it with UseHost(nullptr)
    // before that host is destroyed.
    scripted::ScriptedHost host;
    TestSupport::PrepareGame(host, true);
    AreaNo = 12;
    ResetArea();
    DrawFrame();
    int white = 0;
    // Rows 360 to 383 right of x 30 hold the area line; more than 150 white pixels there show the
    // text was rasterised onto picBack.
    for (int y = 360; y < 384; ++y)
        for (int x = 30; x < 256; ++x) white += picBack.Pixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 150);
    M_Function::UseHost(nullptr);
}

TEST(TextPixelsTest, ReadyGoOverReadyKeepsTheFirstLettersAndErasesNothing) {
    scripted::ScriptedHost host;
    TestSupport::PrepareGame(host, true);
    ClearWindow();
    SetReadyText();
    Print(frmMain, "READY");
    // SetReadyText before each print puts both prints at the same start, so the second overlays
    // the first.
    const std::vector<uint32_t> ready = frmMain.pixels;
    SetReadyText();
    Print(frmMain, "READY GO!");
    int added = 0;
    for (size_t i = 0; i < ready.size(); ++i) {
        // Every pixel the first print set must be unchanged, and the second must add more than 50
        // pixels of its own.
        if (ready[i] != 0) {
            ASSERT_EQ(frmMain.pixels[i], ready[i]);  // nothing erased
        }
        added += ready[i] == 0 && frmMain.pixels[i] != 0;
    }
    EXPECT_GT(added, 50);
    // A print moves to the start of the next line.
    EXPECT_EQ(frmMain.CurrentX, 0);
    EXPECT_GT(frmMain.CurrentY, 200);
    M_Function::UseHost(nullptr);
}

using TransitionTest = TestSupport::GameTest;

TEST_F(TransitionTest, StripsGoEvenTopDownThenOddBottomUp) {
    // Steps 0..23 give even strips top down (step * 2, so 23 gives 46); steps 24..47 give odd
    // strips bottom up (47 - 2 * (step - 24), so 47 gives 1).
    EXPECT_EQ(StripAtStep(0), 0);
    EXPECT_EQ(StripAtStep(23), 46);
    EXPECT_EQ(StripAtStep(24), 47);
    EXPECT_EQ(StripAtStep(47), 1);
    // Every strip 0..47 is hit once, so the 48 steps cover the window.
    std::vector<bool> seen(48);
    for (int i = 0; i < 48; ++i) seen[size_t(StripAtStep(i))] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 48);
}

TEST_F(TransitionTest, WipeBlackensEveryPixelStripByStripAt25Ms) {
    std::fill(frmMain.pixels.begin(), frmMain.pixels.end(), RGB(200, 100, 50));
    std::vector<int> blackRowsAtWait;
    // Counts the black rows in column 0 before each wait: strips of 8 rows make 384 / 8 = 48
    // strips.
    host.beforeWait = [&](scripted::ScriptedHost&) {
        int rows = 0;
        for (int y = 0; y < 384; ++y) rows += frmMain.Pixel(0, y) == 0;
        blackRowsAtWait.push_back(rows);
    };
    WipeToBlack();
    EXPECT_EQ(host.NowMs(), 48 * 25);
    EXPECT_EQ(std::count(frmMain.pixels.begin(), frmMain.pixels.end(), 0u), 256 * 384);
    ASSERT_EQ(blackRowsAtWait.size(), 48u);
    // After wait i + 1 exactly i + 1 strips are black, 8 rows each: 8, 16, ... 384.
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(blackRowsAtWait[i], int(8 * (i + 1)));
    // The 25th step handled strip 47: the bottom rows were black after 25 waits, not 24.
    EXPECT_GE(host.presents, 48);  // each strip reached the screen
}

TEST_F(TransitionTest, RevealCopiesTheBackBufferExactly) {
    // Each pixel gets its own index-derived colour, so a strip copied to the wrong rows would not
    // match.
    for (size_t i = 0; i < picBack.pixels.size(); ++i) picBack.pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    ClearWindow();
    int stripsShownAtStep25 = -1;
    int waits = 0;
    host.beforeWait = [&](scripted::ScriptedHost&) {
        // The 25th wait follows step 24, which is strip 47 holding rows 376 to 383, so row 380
        // already matches picBack.
        if (++waits == 25) stripsShownAtStep25 = frmMain.Pixel(0, 380) == picBack.Pixel(0, 380);
    };
    RevealFrame();
    EXPECT_EQ(stripsShownAtStep25, 1);
    EXPECT_EQ(frmMain.pixels, picBack.pixels);
    EXPECT_EQ(host.NowMs(), 48 * 25);
}

}  // namespace
