// RunGame on the scripted host: the introduction of an area, the frame loop's end, the
// area clear and where it leads, the game over with its try again and give up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "tables/tables.h"
#include "testing/bot.h"
#include "testing/flow_fixture.h"
#include "testing/game_setup.h"

namespace {

using namespace Module1;
using scripted::ScriptedHost;
using M_Function::VK_SHIFT;
using M_Function::VK_SPACE;

// 48 × 25 gives 1200 ms. Every reveal and wipe below is timed as this whole span.
constexpr double kStrips = 48 * 25;  // one wipe or reveal
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kGreen = RGB(0, 255, 0);

// Sets up the game state, hooks every host wait, schedules key taps and reads back the texts the
// host recorded. Timing checks subtract times taken from host.NowMs().
class Game : public FlowTest::ScriptedGame {
protected:
    // MusicRestart 1 makes RunGame open the area's tune as a new game would ("timer on", "start
    // ..."). A test that sets it back to 0 afterwards gets no new tune.
    void StartAt(Int area) {
        AreaNo = area;
        TrialCount = 1;
        MusicRestart = 1;
    }
    // f runs before every wait; firstFrame is true at the wait that follows the first
    // frame of each area attempt.
    void EachWait(std::function<void(bool firstFrame)> f) {
        // last starts at -1, so the first kInPlay seen counts as a first frame. After a game over
        // and a retry, PlayState leaves kInPlay, so the retried attempt's first frame fires again.
        // Assigning beforeWait replaces any hook installed earlier.
        host.beforeWait = [f, last = Int(-1)](scripted::ScriptedHost&) mutable {
            const bool first = PlayState == kInPlay && last != kInPlay;
            last = PlayState;
            f(first);
        };
    }
    // Each key goes down at t and up 60 ms later. Keys in one call are held together, which is how
    // Space and Shift are pressed at the same instant.
    void Tap(double t, std::initializer_list<int> keys) {
        for (int vk : keys) {
            host.ScheduleKey(t, vk, true);
            host.ScheduleKey(t + 60, vk, false);
        }
    }
    // Closes the window at once, ending RunGame early. The tests that call this wrap RunGame in
    // EndsProgram.
    void StopNow() { host.ScheduleClose(host.NowMs()); }
    // True once for each game-over prompt, at the first wait after it is drawn.
    bool NewPrompt() {
        // The prompt's last line being the newest text marks a drawn prompt. Its print time tells
        // a new prompt from the same one seen again at later waits. lastPrompt_ starts at -1 so
        // the first prompt counts.
        if (host.texts.empty() || host.texts.back().text != "SHIFT KEY : GIVE UP") return false;
        if (host.texts.back().t == lastPrompt_) return false;
        lastPrompt_ = host.texts.back().t;
        ++prompts_;
        return true;
    }
    double lastPrompt_ = -1;
    int prompts_ = 0;
    // Every window text equal to text, in print order. Retried areas print their label again, so
    // this can return more than one entry.
    std::vector<scripted::ScriptedHost::TextEntry> Texts(const std::string& text) const {
        std::vector<scripted::ScriptedHost::TextEntry> out;
        for (const auto& t : WindowTexts())
            if (t.text == text) out.push_back(t);
        return out;
    }
    // -1 when the text never appeared, which makes any time difference built on it fail loudly.
    double FirstTime(const std::string& text) const {
        const auto found = Texts(text);
        return found.empty() ? -1 : found.front().t;
    }
    // Checks only the first printing of the text.
    void ExpectText(const std::string& text, int x, int y, uint32_t colour, int size) const {
        const auto found = Texts(text);
        ASSERT_FALSE(found.empty()) << text;
        EXPECT_EQ(found[0].x, x) << text;
        EXPECT_EQ(found[0].y, y) << text;
        EXPECT_EQ(found[0].color, colour) << text;
        EXPECT_EQ(found[0].size, size) << text;
    }
};

TEST_F(Game, IntroducesTheAreaThenPlaysAfterReadyGo) {
    const struct {
        Int area;
        std::string label, versus, music;
    } cases[] = {
        {0, "AREA  0", "VS LAWAQUAR", "bgm1.mid"},
        {7, "AREA  7", "VS ROYSEEK", "bgm1.mid"},
        {19, "AREA 19", "VS SAWAMY", "bgm2.mid"},
        {50, "AREA 50", "VS ADC-723", "bgm7.mid"},
    };
    // Each case runs on the same host, whose clock keeps going. Clearing texts and log keeps a
    // case's checks to its own run, and t0 marks where the case began.
    for (const auto& c : cases) {
        host.texts.clear();
        host.log.clear();
        const double t0 = host.NowMs();
        StartAt(c.area);
        // Set beforehand so the check at the end shows RunGame clears it.
        EndingMusic = 1;
        double playStart = -1;
        EachWait([&](bool firstFrame) {
            if (firstFrame) {
                playStart = host.NowMs();
                StopNow();
            }
        });
        EXPECT_TRUE(EndsProgram([] { RunGame(); })) << c.label;

        // The music starts before the reveal, and the timer may not restart the ending's.
        const auto steps = MusicSteps(t0);
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(steps[0], "timer on");
        EXPECT_EQ(steps[1], "start " + c.music);
        // The tune's file opens at t0 itself, before any reveal time has passed.
        EXPECT_EQ(host.LogWith("midi open").front().t, t0);
        EXPECT_EQ(EndingMusic, 0);
        EXPECT_EQ(MusicRestart, 0);

        ExpectText(c.label, 65, 120, RGB(255, 255, 0), 24);
        ExpectText(c.versus, 30, 160, RGB(0, 255, 255), 24);
        ExpectText("READY", 50, 200, kWhite, 24);
        ExpectText("READY GO!", 50, 200, kWhite, 24);
        // Label and READY appear after one reveal, at 1200 ms. READY GO! comes 3000 ms later, at
        // 4200, and play starts 500 ms after that, at 4700.
        EXPECT_EQ(FirstTime(c.label) - t0, kStrips);
        EXPECT_EQ(FirstTime("READY") - t0, kStrips);
        EXPECT_EQ(FirstTime("READY GO!") - t0, kStrips + 3000);
        EXPECT_EQ(playStart - t0, kStrips + 3500);
        // Exactly the label, the opponent, READY and READY GO!, with nothing else printed.
        ASSERT_EQ(WindowTexts(t0).size(), 4u);
    }
}

TEST_F(Game, WithoutARestartTheMusicGoesOn) {
    StartAt(12);
    // Overrides StartAt's 1, so RunGame keeps whatever tune is playing.
    MusicRestart = 0;
    EachWait([&](bool firstFrame) {
        if (firstFrame) StopNow();
    });
    EXPECT_TRUE(EndsProgram([] { RunGame(); }));
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"off"}));  // the close alone
}

TEST_F(Game, ShiftHeldAtReadyGoDelaysPlayUntilHalfASecondAfterItsRelease) {
    const double readyGo = kStrips + 3000;
    // -1 means Shift is never held. readyGo is 4200, so the releases fall at 4300 and 6000 ms.
    for (double release : {-1.0, readyGo + 100, readyGo + 1800}) {
        const double t0 = host.NowMs();
        StartAt(1);
        if (release >= 0) {
            host.SetKey(VK_SHIFT, true);
            host.ScheduleKey(t0 + release, VK_SHIFT, false);
        }
        double playStart = -1;
        EachWait([&](bool firstFrame) {
            if (firstFrame) {
                playStart = host.NowMs();
                StopNow();
            }
        });
        EXPECT_TRUE(EndsProgram([] { RunGame(); }));
        // Play starts 500 ms after the later of READY GO! and the release. With no Shift that is
        // 4200 + 500 = 4700; with a release at 4300 it is 4800.
        const double earliest = std::max(readyGo, release) + 500;
        EXPECT_GE(playStart - t0, earliest) << release;
        // 70 ms allows for the coarseness of the wait loop's steps.
        EXPECT_LT(playStart - t0, earliest + 70) << release;
        EXPECT_TRUE(Texts("PAUSE").empty());
    }
}

TEST_F(Game, APauseBeforeTheFirstFramePrintsOnTheBareField) {
    // The focus lost during the introduction pauses the first frame: "PAUSE" shows on the
    // field, not over the introduction's "VS ..." (the two together are unreadable).
    host.SetRasteriser(&TestSupport::RealFont());
    const double t0 = host.NowMs();
    StartAt(3);
    // Focus goes during the READY wait, 1000 ms after the reveal ends, at 2200 ms.
    host.ScheduleFocus(t0 + kStrips + 1000, false);
    bool checked = false;
    // Runs its pixel check once, at the first wait after PAUSE was printed.
    host.beforeWait = [&](ScriptedHost&) {
        if (checked || Texts("PAUSE").empty()) return;
        checked = true;
        ASSERT_EQ(frmMain.pixels.size(), picBack.pixels.size());
        size_t pause = 0, other = 0;
        for (size_t i = 0; i < frmMain.pixels.size(); ++i) {
            if (frmMain.pixels[i] == picBack.pixels[i]) continue;
            // Any pixel that differs from the bare field must be PAUSE's yellow; everything else
            // counts as stray.
            ++(frmMain.pixels[i] == RGB(255, 255, 0) ? pause : other);
        }
        EXPECT_GT(pause, 100u) << "no PAUSE drawn";
        EXPECT_EQ(other, 0u) << "pixels of neither the field nor PAUSE";
        StopNow();
    };
    EXPECT_TRUE(EndsProgram([] { RunGame(); }));
    EXPECT_TRUE(checked) << "the first frame did not pause";
}

TEST_F(Game, AnAreaClearLeadsToTheNextAreaWithAGuardianChangeEveryFifthArea) {
    const struct {
        Int cleared;
        bool change;
        std::string music, nextMusic;
    } cases[] = {
        {0, false, "bgm1.mid", ""},         {4, true, "bgm1.mid", "bgm1.mid"},
        {18, false, "bgm2.mid", ""},        {19, true, "bgm2.mid", "bgm3.mid"},
        {44, true, "bgm5.mid", "bgm5.mid"}, {48, false, "bgm5.mid", ""},
    };
    for (const auto& c : cases) {
        host.texts.clear();
        host.log.clear();
        StartAt(c.cleared);
        EachWait([&](bool firstFrame) {
            // The clear is arranged only on the cleared area's first frame. The run stops at the
            // first frame of the area that follows.
            if (firstFrame && AreaNo == c.cleared) FlowTest::ArrangeAreaClear();
            if (firstFrame && AreaNo != c.cleared) StopNow();
        });
        EXPECT_TRUE(EndsProgram([] { RunGame(); }));
        EXPECT_EQ(AreaNo, c.cleared + 1);
        EXPECT_EQ(TrialCount, 1);

        ExpectText("AREA CLEAR", 40, 170, kGreen, 24);
        EXPECT_EQ(Texts("GOOD JOB!").size(), c.change ? 1u : 0u) << c.cleared;
        // "AREA CLEAR", 3 s, the wipe, the change screen with its wipe, the next reveal.
        const std::string next = std::string("AREA ") + (c.cleared + 1 < 10 ? " " : "") + std::to_string(c.cleared + 1);
        // For cleared 4 this is 3000 + 1200 + 9000 + 1200 + 1200 = 15600 ms. For cleared 0 it is
        // 3000 + 1200 + 1200 = 5400 ms.
        const double gap = 3000 + kStrips + (c.change ? 9000 + kStrips : 0) + kStrips;
        EXPECT_EQ(FirstTime(next) - FirstTime("AREA CLEAR"), gap) << c.cleared;

        std::vector<std::string> music = {"timer on", "start " + c.music};
        if (c.change) music.insert(music.end(), {"timer off", "off", "timer on", "start " + c.nextMusic});
        // The closing "off" from StopNow.
        music.push_back("off");
        EXPECT_EQ(MusicSteps(), music) << c.cleared;
    }
}

TEST_F(Game, ClearingArea49RunsTheEndingAndLeavesArea0) {
    StartAt(49);
    EachWait([&](bool firstFrame) {
        if (firstFrame) FlowTest::ArrangeAreaClear();
        // Taps Space at every wait while the ending's last line is showing. This lets RunGame
        // return by itself, so it is not wrapped in EndsProgram.
        if (!host.texts.empty() && host.texts.back().text == " PUSH SPACE TO TITLE") Tap(host.NowMs(), {VK_SPACE});
    });
    RunGame();
    EXPECT_EQ(AreaNo, 0);
    EXPECT_EQ(Texts("CONGRATURATIONS!").size(), 1u);
    EXPECT_TRUE(Texts("GOOD JOB!").empty());
    // bgm5 closes straight into the ending's tune, with no guardian-change screen in between.
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer on", "start bgm5.mid", "timer off", "off",
                                                      "timer on", "start bgm6.mid"}));
}

TEST_F(Game, ClearingArea50ReturnsWithNeitherEndingNorChange) {
    StartAt(50);
    EachWait([&](bool firstFrame) {
        if (firstFrame) FlowTest::ArrangeAreaClear();
    });
    RunGame();
    EXPECT_EQ(AreaNo, 0);
    EXPECT_TRUE(Texts("CONGRATURATIONS!").empty());
    EXPECT_TRUE(Texts("GOOD JOB!").empty());
    // RunGame returns right after "AREA CLEAR", its 3000 ms and one wipe, at 4200 ms past the
    // text.
    EXPECT_EQ(host.NowMs(), FirstTime("AREA CLEAR") + 3000 + kStrips);
}

TEST_F(Game, GameOverThenTryAgainRestartsTheAreaAfreshWithItsMusic) {
    StartAt(3);
    int attempt = 0;
    Int hpAtSecondStart = -1;
    EachWait([&](bool firstFrame) {
        if (firstFrame && ++attempt == 1) {
            // Lowered on the first attempt so the retry can show that GuardianHP was refilled.
            GuardianHP = 5;
            FlowTest::ArrangeShipHit();
        } else if (firstFrame) {
            hpAtSecondStart = GuardianHP;
            StopNow();
        }
        // The first prompt is answered with Space, meaning try again. Any later prompt is answered
        // with Shift, but the retry stops at its first frame before one can appear.
        if (NewPrompt()) Tap(host.NowMs(), {prompts_ == 1 ? VK_SPACE : VK_SHIFT});
    });
    EXPECT_TRUE(EndsProgram([] { RunGame(); }));
    EXPECT_EQ(attempt, 2);
    EXPECT_EQ(TrialCount, 2);
    EXPECT_EQ(AreaNo, 3);
    EXPECT_EQ(hpAtSecondStart, 30);
    EXPECT_EQ(Texts("AREA  3").size(), 2u);

    ExpectText("GAME OVER", 50, 140, kGreen, 24);
    ExpectText("SPACE KEY : TRY AGAIN", 10, 180, kWhite, 14);
    ExpectText("SHIFT KEY : GIVE UP", 10, 200, kWhite, 14);
    // wave02 plays once, at the try-again; the give-up test finds no such sound.
    const auto wave = host.LogWith("wave wave02.wav 1");
    ASSERT_EQ(wave.size(), 1u);
    // The sound, then the wipe, then the area's reveal.
    EXPECT_EQ(Texts("AREA  3")[1].t - wave[0].t, 2 * kStrips);
    EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer on", "start bgm1.mid", "timer off", "off",
                                                      "timer on", "start bgm1.mid", "off"}));
}

TEST_F(Game, ShiftAtThePromptGivesUpEvenWithSpace) {
    for (bool withSpace : {false, true}) {
        host.log.clear();
        prompts_ = 0;
        StartAt(8);
        EachWait([&](bool firstFrame) {
            if (firstFrame) FlowTest::ArrangeShipHit();
            // A second prompt would mean the first answer went wrong: leave then.
            if (!NewPrompt()) return;
            // withSpace presses both keys in the same instant at the first prompt, and Shift must
            // still win.
            if (withSpace && prompts_ == 1)
                Tap(host.NowMs(), {VK_SPACE, VK_SHIFT});
            else
                Tap(host.NowMs(), {VK_SHIFT});
        });
        RunGame();
        EXPECT_EQ(AreaNo, 8);
        EXPECT_EQ(TrialCount, 1);
        // No try-again sound, so Space did not restart the area.
        EXPECT_FALSE(Logged("wave wave02.wav"));
        // The give-up wipe leaves every pixel at zero.
        for (uint32_t p : frmMain.pixels) ASSERT_EQ(p, 0u) << "the give-up wipe";
        EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"timer on", "start bgm1.mid", "timer off", "off"}));
    }
}

TEST_F(Game, KeysHeldAtGameOverHoldBackThePrompt) {
    for (int held : {VK_SPACE, VK_SHIFT}) {
        host.texts.clear();
        StartAt(2);
        bool pressed = false;
        double release = -1;
        EachWait([&](bool firstFrame) {
            if (firstFrame) FlowTest::ArrangeShipHit();
            // Held from the frame that destroyed the ship, let go two seconds later.
            if (PlayState == kShipDestroyed && !pressed) {
                pressed = true;
                host.SetKey(held, true);
                release = host.NowMs() + 2000;
                host.ScheduleKey(release, held, false);
            }
            if (NewPrompt()) Tap(host.NowMs(), {VK_SHIFT});
        });
        RunGame();
        const double prompt = FirstTime("SPACE KEY : TRY AGAIN");
        EXPECT_GE(prompt, release) << held;
        // The prompt appears within 2 ms of the release, yet GAME OVER itself came more than a
        // second before the release.
        EXPECT_LE(prompt, release + 2) << held;
        EXPECT_LT(FirstTime("GAME OVER"), release - 1000) << held;
        EXPECT_EQ(TrialCount, 1) << "a held key is not an answer";
    }
}

TEST_F(Game, TheLastHitAndAShipHitInOneFrameEndInGameOver) {
    StartAt(6);
    EachWait([&](bool firstFrame) {
        if (firstFrame) {
            // Both arranged in the same first frame; the ship hit must prevail over the last hit.
            FlowTest::ArrangeAreaClear();
            FlowTest::ArrangeShipHit();
        }
        if (NewPrompt()) Tap(host.NowMs(), {VK_SHIFT});
    });
    RunGame();
    // Shows the last hit did land even though the result is a game over.
    EXPECT_LT(GuardianHP, 1);
    EXPECT_EQ(Texts("GAME OVER").size(), 1u);
    EXPECT_TRUE(Texts("AREA CLEAR").empty());
    EXPECT_EQ(AreaNo, 6);
}

TEST_F(Game, ASimpleBotClearsArea0) {
    StartAt(0);
    const FlowTest::BotStats& stats = FlowTest::AttachBot(host, {.stopWhen = [] { return AreaNo == 1; }});
    EXPECT_TRUE(EndsProgram([] { RunGame(); }));
    EXPECT_EQ(AreaNo, 1);
    EXPECT_EQ(Texts("AREA CLEAR").size(), 1u);
    // Each game over adds one trial, so TrialCount ends at the bot's losses plus one.
    EXPECT_EQ(stats.gameOvers, TrialCount - 1);
    EXPECT_LE(stats.gameOvers, 3) << "the bot should rarely lose area 0";
    RecordProperty("bot_frames", stats.frames);
    RecordProperty("bot_game_overs", stats.gameOvers);
}

}  // namespace
