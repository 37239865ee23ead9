// The title screen on the scripted host: what it shows and how its keys choose a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/version.h"
#include "gfx/surfaces.h"
#include "gfx/text.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "testing/flow_fixture.h"
#include "testing/game_setup.h"

namespace {

using namespace Module1;
using M_Function::VK_ESCAPE;
using M_Function::VK_LEFT;
using M_Function::VK_SHIFT;
using M_Function::VK_SPACE;

class Title : public FlowTest::ScriptedGame {
protected:
    // Each tap puts a press at t and its release 100 ms later on the host's clock, so a test can
    // queue keys before RunTitle starts.
    void Tap(double t, int vk) {
        host.ScheduleKey(t, vk, true);
        host.ScheduleKey(t + 100, vk, false);
    }
    // The story counts as shown only when some text drawn on the window is exactly its first line.
    bool StoryShown() const {
        for (const auto& t : WindowTexts())
            if (t.text == "IT IS NECESSARY") return true;
        return false;
    }
    // Gives -1 when the host's log has no entry for the prefix, so a missing sound fails any
    // EXPECT_GE against a positive time.
    double TimeOf(const std::string& prefix) const {
        const auto entries = host.LogWith(prefix);
        return entries.empty() ? -1 : entries.front().t;
    }
};

TEST_F(Title, DrawsTheLogoAndItsTextsThenShowsThemAtOnce) {
    // The space tap at 100 ms only lets RunTitle return; every text checked here is drawn at time
    // 0, before any key could matter.
    Tap(100, VK_SPACE);
    RunTitle();

    const struct {
        int x, y;
        uint32_t colour;
        std::string text;
    } expected[] = {
        {30, 40, RGB(255, 255, 0), "THE OLD STYLE GAME"},
        {100, 190, RGB(0, 255, 0), "VERSION " ZANDORAX_VERSION},
        {10, 230, RGB(255, 255, 255), "SPACE KEY : NEW START"},
        {10, 250, RGB(255, 255, 255), "  ESC KEY : EXIT GAME"},
        {45, 300, RGB(0, 255, 255), kMakerNotice[0]},
        {20, 320, RGB(0, 255, 255), kMakerNotice[1]},
    };
    const auto texts = WindowTexts();
    // The story's texts may follow the title's, so only the first six are compared, in drawing
    // order.
    ASSERT_GE(texts.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].x, expected[i].x) << expected[i].text;
        EXPECT_EQ(texts[i].y, expected[i].y) << expected[i].text;
        EXPECT_EQ(texts[i].color, expected[i].colour) << expected[i].text;
        EXPECT_EQ(texts[i].size, 14) << expected[i].text;
        EXPECT_EQ(texts[i].t, 0) << "the title is drawn before any wait";
    }
    EXPECT_GE(host.presents, 1);
}

TEST_F(Title, TheMakersNoticeFitsTheWindowInTheGamesFace) {
    const struct {
        const char* line;
        int x;
    } lines[] = {{kMakerNotice[0], 45}, {kMakerNotice[1], 20}};
    for (const auto& l : lines) {
        M_Function::TextMask mask;
        ASSERT_TRUE(TestSupport::RealFont().Raster(l.line, 14, mask)) << l.line;
        EXPECT_GT(mask.width, 100) << l.line;
        EXPECT_LE(l.x + mask.width, kFieldWidth) << l.line;
    }
}

// Each logo pixel gets a colour made from its own position, so a read of the window shows which
// source pixel landed where and that none was blended.
TEST_F(Title, TheLogoIsCopiedOpaquelyTo16_70) {
    for (int y = 0; y < picTitle.height; ++y)
        for (int x = 0; x < picTitle.width; ++x) picTitle.Pixel(x, y) = RGB(x, y, 77);
    // A marker one pixel left of the logo; it must read black at the first wait, so the window is
    // cleared before the logo goes on.
    frmMain.Pixel(15, 70) = RGB(1, 2, 3);
    int looked = 0;
    // The hook runs before every wait; the time check and the counter make it look only once, at
    // the first wait at time 0.
    host.beforeWait = [&looked](scripted::ScriptedHost& h) {
        // Looked at before the first wait, while the title still shows.
        if (h.NowMs() == 0 && looked++ == 0) {
            // Source pixel 0,0 lands at 16,70 with its blue 77 intact, so the copy is opaque.
            EXPECT_EQ(frmMain.Pixel(16, 70), RGB(0, 0, 77));
            EXPECT_EQ(frmMain.Pixel(16 + 223, 70 + 111), RGB(223, 111, 77));
            EXPECT_EQ(frmMain.Pixel(15, 70), RGB(0, 0, 0));
        }
    };
    Tap(100, VK_SPACE);
    RunTitle();
    // Exactly one look shows the title was still on screen at time 0.
    EXPECT_EQ(looked, 1);
}

TEST_F(Title, SpaceStartsANewGameAtArea0AfterTheSoundTheWipeAndTheStory) {
    // Area 12 and a used area select go in first, so a new start must reset both.
    AreaNo = 12;
    AreaSelectUsed = 1;
    Tap(400, VK_SPACE);
    RunTitle();

    EXPECT_EQ(AreaNo, 0);
    EXPECT_EQ(AreaSelectUsed, 0);
    EXPECT_EQ(TrialCount, 1);
    EXPECT_EQ(MusicRestart, 1);
    EXPECT_TRUE(StoryShown());
    // The start sound is logged within 50 ms after the space press at 400.
    const double wave = TimeOf("wave wave02.wav 1");
    EXPECT_GE(wave, 400);
    EXPECT_LE(wave, 450);
    // The wipe comes between the sound and the story's first line.
    for (const auto& t : WindowTexts()) {
        if (t.text == "IT IS NECESSARY") {
            // The wipe is 48 strips of 25 ms, 1200 ms in all: with the sound at, say, 410 the
            // story's first line is drawn at 1610.
            EXPECT_EQ(t.t, wave + 48 * 25);
        }
    }
    // No music on the title or in the story.
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer off", "off", "timer off", "off"}));
}

TEST_F(Title, EscEndsTheProgramWithoutTheUnloadHandler) {
    // A second round presses space beside Esc to show that Esc ends the program either way.
    for (bool withSpace : {false, true}) {
        host.log.clear();
        // Keys are scheduled from NowMs because the host's clock runs on from the previous round.
        host.ScheduleKey(host.NowMs() + 300, VK_ESCAPE, true);
        if (withSpace) host.ScheduleKey(host.NowMs() + 300, VK_SPACE, true);
        EXPECT_TRUE(EndsProgram([] { RunTitle(); }));
        // Neither an unload entry nor any wave sound appears, so leaving by Esc skips both the
        // handler and the start sound.
        EXPECT_FALSE(Logged("unload"));
        EXPECT_FALSE(Logged("wave "));
        // The title already stopped the music; nothing stops it again on the way out.
        EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer off", "off"}));
        // Both keys are released so the next round starts with none held.
        host.SetKey(VK_ESCAPE, false);
        host.SetKey(VK_SPACE, false);
    }
}

// A key already down when the title opens is ignored until its release at +700; the space tap at
// +2000 is the first that counts, so the start sound falls within 50 ms of it.
TEST_F(Title, AStartKeyHeldOnArrivalCountsOnlyWhenPressedAgain) {
    for (int vk : {VK_SPACE, VK_ESCAPE}) {
        host.log.clear();
        const double t0 = host.NowMs();
        host.SetKey(vk, true);
        host.ScheduleKey(t0 + 700, vk, false);
        Tap(t0 + 2000, VK_SPACE);
        EXPECT_FALSE(EndsProgram([] { RunTitle(); })) << vk;
        EXPECT_GE(TimeOf("wave wave02.wav"), t0 + 2000) << vk;
        EXPECT_LE(TimeOf("wave wave02.wav"), t0 + 2050) << vk;
    }
}

// Space is held while a close arrives at 50 ms; the single unload entry at or after 900 shows the
// close is acted on only once the key is up.
TEST_F(Title, TheReleaseWaitHandlesNoEvents) {
    host.SetKey(VK_SPACE, true);
    host.ScheduleClose(50);
    host.ScheduleKey(900, VK_SPACE, false);
    EXPECT_TRUE(EndsProgram([] { RunTitle(); }));
    const auto unload = host.LogWith("unload");
    ASSERT_EQ(unload.size(), 1u);
    EXPECT_GE(unload.front().t, 900);
}

TEST_F(Title, ShiftWithLeftOpensTheAreaSelect) {
    // "0.6" gives area 1, so an answer is rounded; an empty answer and "45" end like "0": area 0,
    // the story, and the select not counted as used.
    const struct {
        std::string answer;
        int area;
        bool story;
        int selectUsed;
    } cases[] = {
        {"0", 0, true, 0}, {"", 0, true, 0}, {"17", 17, false, 1},
        {"0.6", 1, false, 1}, {"45", 0, true, 0}, {Module1::SecretCode, 50, false, 1},
    };
    for (const auto& c : cases) {
        // Texts and log are cleared so StoryShown and the log counts see only this round.
        host.texts.clear();
        host.log.clear();
        host.QueueAnswer(c.answer);
        host.SetKey(VK_SHIFT, true);
        host.SetKey(VK_LEFT, true);
        RunTitle();
        host.SetKey(VK_SHIFT, false);
        host.SetKey(VK_LEFT, false);
        EXPECT_EQ(host.LogWith("input AREA SELECT").size(), 1u) << c.answer;
        EXPECT_EQ(AreaNo, c.area) << c.answer;
        EXPECT_EQ(StoryShown(), c.story) << c.answer;
        EXPECT_EQ(AreaSelectUsed, c.selectUsed) << c.answer;
        // TrialCount and MusicRestart stay 1 round after round, so each start sets them rather
        // than adding to them.
        EXPECT_EQ(TrialCount, 1);
        EXPECT_EQ(MusicRestart, 1);
        EXPECT_EQ(host.LogWith("wave wave02.wav 1").size(), 1u) << c.answer;
    }
}

TEST_F(Title, ShiftWithLeftWinsOverSpaceAndEsc) {
    host.QueueAnswer("9");
    // All four keys go down at the same instant; the prompt's answer is taken and the program does
    // not end, so Shift with Left is checked before Space and Esc.
    for (int vk : {VK_SPACE, VK_ESCAPE, VK_SHIFT, VK_LEFT}) host.ScheduleKey(500, vk, true);
    EXPECT_FALSE(EndsProgram([] { RunTitle(); }));
    EXPECT_EQ(AreaNo, 9);
    EXPECT_EQ(AreaSelectUsed, 1);
}

}  // namespace
