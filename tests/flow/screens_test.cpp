// The story, guardian-change and ending screens on the scripted host: every line's place,
// colour and pause, the music they stop or start, and the ending's secret code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/flow.h"
#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "tables/tables.h"
#include "testing/flow_fixture.h"

namespace {

using namespace Module1;
using M_Function::VK_SPACE;

// 48 × 25 = 1200 ms, the length of one wipe.
constexpr double kWipe = 48 * 25;
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kGreen = RGB(0, 255, 0);
constexpr uint32_t kCyan = RGB(0, 255, 255);
constexpr uint32_t kYellow = RGB(255, 255, 0);

struct Line {
    int y;
    std::string text;
    // at is relative to the screen's start; colour defaults to white.
    double at;  // ms after the screen began
    uint32_t colour = kWhite;
};

class Screens : public FlowTest::ScriptedGame {
protected:
    // Every text printed from t0 on is one of the expected lines, in order, at x 10 and
    // size 14, printed when expected.
    void ExpectLines(double t0, const std::vector<Line>& lines, size_t first = 0) {
        const auto texts = WindowTexts(t0);
        ASSERT_GE(texts.size(), first + lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& t = texts[first + i];
            EXPECT_EQ(t.text, lines[i].text);
            EXPECT_EQ(t.x, 10) << t.text;
            EXPECT_EQ(t.y, lines[i].y) << t.text;
            EXPECT_EQ(t.size, 14) << t.text;
            EXPECT_EQ(t.color, lines[i].colour) << t.text;
            EXPECT_EQ(t.t - t0, lines[i].at) << t.text;
        }
    }
    size_t CountTexts(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& t : WindowTexts())
            if (t.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // True when every pixel is zero, as it is after a screen's closing wipe.
    bool WindowIsBlack() const {
        for (uint32_t p : frmMain.pixels)
            if (p != 0) return false;
        return true;
    }
};

TEST_F(Screens, IntroStoryNamesTheFirstGuardianAndPausesNineAndAHalfSeconds) {
    // A stale value from an earlier game; the story must still name the first guardian.
    GuardianNo = 7;  // whatever the last game left
    ShowIntroStory();
    ExpectLines(0, {
        {60, "IT IS NECESSARY", 0},
        {80, "TO DEFEAT", 500},
        {100, "ALL GUARDIANS", 1000},
        {120, "TO ESCAPE", 1500},
        {140, "FROM THIS WORLD.", 2000},
        {180, "NOW, LET YOU FIGHT", 3500},
        {200, "WITH THE FIRST", 4000},
        {220, "GUARDIAN :", 4500},
        {240, "\"LAWAQUAR\".", 5000},
        {280, "GOOD LUCK!", 6500},
    });
    EXPECT_EQ(WindowTexts().size(), 10u);
    // The last line at 6500, the pause to 9500, then one wipe: 10700 ms.
    EXPECT_EQ(host.NowMs(), 9500 + kWipe);
    EXPECT_TRUE(WindowIsBlack());
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer off", "off"}));
    // Left at 0, so the story itself does not ask for a new tune.
    EXPECT_EQ(MusicRestart, 0);
}

TEST_F(Screens, GuardianChangeNamesTheBeatenAndTheNextGuardian) {
    const struct {
        int clearedArea;
        std::string beaten, next;
    } cases[] = {
        {4, "LAWAQUAR", "ROYSEEK"},
        {19, "SAWAMY", "LAWSAKKY"},
        {44, "FETCHARNO", "ARIMO"},
    };
    for (const auto& c : cases) {
        const double t0 = host.NowMs();
        GuardianNo = Int(GuardianForArea(c.clearedArea));
        // Cleared first so that the 1 checked afterwards proves this screen set it, letting the
        // next area open its tune.
        MusicRestart = 0;
        ShowGuardianChange();
        ExpectLines(t0, {
            {60, "GOOD JOB!", 0},
            {80, "YOU DEFEATED ", 500},
            {100, "THE GUARDIAN :", 1000},
            {120, "\"" + c.beaten + "\".", 1500},
            {160, "NOW, LET YOU FIGHT", 3000},
            {180, "WITH THE NEXT ", 3500},
            {200, "GUARDIAN :", 4000},
            {220, "\"" + c.next + "\".", 4500},
            {260, "GOOD LUCK!", 6000},
        });
        EXPECT_EQ(WindowTexts(t0).size(), 9u);
        // 9000 ms of text and pause, then a 1200 ms wipe: 10200 ms.
        EXPECT_EQ(host.NowMs() - t0, 9000 + kWipe);
        EXPECT_TRUE(WindowIsBlack());
        EXPECT_EQ(MusicRestart, 1);
    }
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer off", "off", "timer off", "off",
                                                      "timer off", "off"}));
}

// The ending's texts, its music and when the secret code appears.
class Ending : public Screens {
protected:
    // 11000 + 1200 + 12000 = 24200 ms, when the last credit lines print. The 40000 ms tune ends
    // well after that.
    static constexpr double kCreditsEnd = 11000 + kWipe + 12000;
    static constexpr double kTune = 40000;

    void SetUp() override {
        Screens::SetUp();
        host.SetPieceLength("bgm6.mid", kTune);
        TrialCount = 1;
    }
    void PressSpaceAt(double t) {
        host.ScheduleKey(t, VK_SPACE, true);
        host.ScheduleKey(t + 100, VK_SPACE, false);
    }
    std::vector<scripted::ScriptedHost::TextEntry> CodeLines() const {
        std::vector<scripted::ScriptedHost::TextEntry> out;
        for (const auto& t : WindowTexts())
            if (t.text.rfind("SECRET CODE", 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(Ending, CongratulatesCountsTheTrialsAndRollsTheCredits) {
    TrialCount = 1;
    // The code shows at about 40000 and presses count from 42000, so a press at 45000 leaves the
    // screen.
    PressSpaceAt(kTune + 5000);
    ShowEnding();
    ExpectLines(0, {
        {60, "CONGRATURATIONS!", 0},
        {80, "YOU DEFEATED ", 500},
        {100, "ALL GUARDIANS!", 1000},
        {140, "YOU CAN RETURN", 4000},
        {160, "YOUR WORLD. ", 4500},
        {180, "THE QUEST IS OVER.", 5000},
        {220, "YOUR TRIAL COUNT: 1", 8000},
    });
    // The credits start after the congratulations' 11000 ms and a wipe, at 12200 ms.
    const double c = 11000 + kWipe;
    ExpectLines(0, {
        {40, "   [ ZANDORAX ]  ", c, kGreen},
        {80, "       PROGRAM", c + 1000, kCyan},
        {100, "       MURANDO", c + 2000},
        {140, "       GRAPHIC", c + 4000, kCyan},
        {160, "       MURANDO", c + 5000},
        {180, "       PELIBOR", c + 6000},
        {200, "      VEDA SORIN", c + 7000},
        {240, "        MUSIC", c + 9000, kCyan},
        {260, "       MURANDO", c + 10000},
        {300, "THANK YOU FOR PLAYING.", c + 12000, kYellow},
        {320, " PUSH SPACE TO TITLE", c + 12000},
    }, 7);
    EXPECT_TRUE(WindowIsBlack());
}

TEST_F(Ending, TheTrialCountIsPlainDecimal) {
    TrialCount = 137;
    PressSpaceAt(kCreditsEnd + 100);
    ShowEnding();
    EXPECT_EQ(CountTexts("YOUR TRIAL COUNT: 137"), 1u);
    // CountTexts matches prefixes, so a zero here rules out a trailing space after the number.
    EXPECT_EQ(CountTexts("YOUR TRIAL COUNT: 137 "), 0u);
}

TEST_F(Ending, PlaysItsTuneOnceAndShowsTheCodeOnceAfterIt) {
    PressSpaceAt(kTune + 10000);
    ShowEnding();
    const auto code = CodeLines();
    ASSERT_EQ(code.size(), 1u);
    EXPECT_EQ(code[0].text, std::string("SECRET CODE: ") + Module1::SecretCode);
    EXPECT_EQ(code[0].x, 10);
    EXPECT_EQ(code[0].y, 360);
    EXPECT_EQ(code[0].color, kGreen);
    EXPECT_EQ(code[0].size, 14);
    // The tune's end is noticed by the 50 ms poll.
    EXPECT_GE(code[0].t, kTune);
    EXPECT_LE(code[0].t, kTune + 50);
    // The timer stays on and never plays the tune again.
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer off", "off", "timer on",
                                                      "start bgm6.mid"}));
    // The flag stays set and the music check stays enabled, which keeps the timer from replaying
    // the tune.
    EXPECT_EQ(EndingMusic, 1);
    EXPECT_TRUE(M_Function::BGMCheckEnabled());
}

TEST_F(Ending, SpaceBeforeTheTuneEndsLeavesWithoutTheCode) {
    // At 25200 ms the credits are done but the tune is not, so the screen leaves within 50 ms plus
    // the wipe.
    PressSpaceAt(kCreditsEnd + 1000);
    ShowEnding();
    EXPECT_TRUE(CodeLines().empty());
    EXPECT_LE(host.NowMs(), kCreditsEnd + 1050 + kWipe);
}

TEST_F(Ending, AGameStartedFromTheAreaSelectNeverSeesTheCode) {
    // With this flag set, the press at 100000 ms is the only thing that ends the screen, long
    // after the tune.
    AreaSelectUsed = 1;
    PressSpaceAt(kTune + 60000);
    ShowEnding();
    EXPECT_TRUE(CodeLines().empty());
    EXPECT_GE(host.NowMs(), kTune + 60000);
}

TEST_F(Ending, ASilentEndingNeverShowsTheCodeButSpaceStillLeaves) {
    // With no tune file there is no tune end to wait for, so the code never appears.
    host.SetMissingFile("bgm6.mid");
    PressSpaceAt(kTune + 20000);
    ShowEnding();
    EXPECT_TRUE(CodeLines().empty());
}

TEST_F(Ending, SpaceHeldWhenTheCreditsEndMustBeReleasedAndPressedAgain) {
    // Space is held from the start and released at 43000, after the tune's end at 40000.
    host.SetKey(VK_SPACE, true);
    host.ScheduleKey(kTune + 3000, VK_SPACE, false);
    PressSpaceAt(kTune + 9000);
    ShowEnding();
    // The code came once Space was up, and the screen lasted until the second press.
    const auto code = CodeLines();
    ASSERT_EQ(code.size(), 1u);
    EXPECT_GE(code[0].t, kTune + 3000);
    EXPECT_LE(code[0].t, kTune + 3050);
    EXPECT_GE(host.NowMs(), kTune + 9000 + kWipe);
}

TEST_F(Ending, ATapDuringTheTwoSecondsAfterTheCodeIsForgottenAndTheNextOneLeaves) {
    // The tap at 40500 falls within two seconds of the code and is dropped. The one at 45000
    // leaves the screen after its wipe.
    PressSpaceAt(kTune + 500);
    PressSpaceAt(kTune + 5000);
    ShowEnding();
    const auto code = CodeLines();
    ASSERT_EQ(code.size(), 1u);
    EXPECT_LT(code[0].t, kTune + 500);
    EXPECT_GE(host.NowMs(), kTune + 5000 + kWipe);
    EXPECT_LE(host.NowMs(), kTune + 5050 + kWipe);
}

}  // namespace
