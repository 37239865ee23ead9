// Whole games on the scripted host, from Main: the title, the story, every area, the
// guardian changes, the ending with its code, and back to the title, with the music
// commands checked against what each screen must do to the music.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "gfx/text.h"
#include "platform/m_function.h"
#include "platform/text/baked/baked_font.h"
#include "rules/world_state.h"
#include "tables/tables.h"
#include "testing/bot.h"
#include "testing/flow_fixture.h"
#include "testing/game_setup.h"

namespace {

using namespace Module1;
using scripted::ScriptedHost;
using M_Function::VK_ESCAPE;
using M_Function::VK_LEFT;
using M_Function::VK_SHIFT;
using M_Function::VK_SPACE;

class WholeGame : public FlowTest::ScriptedGame {
protected:
    struct TitleVisit {
        std::vector<int> keys;
        std::string answer = "";  // for the area select; "code" types the secret code
    };

    // The bot plays; on top of it the player taps keys on the title and ending screens:
    // titles[i] on the i-th title, Space once the ending has shown the code (or its last
    // line, when no code is to come). The first attempt at each area of loseOnce is lost.
    void Play(std::vector<TitleVisit> titles, bool waitForCode, std::set<int> loseOnce = {}) {
        stats_ = &FlowTest::AttachBot(host, {.oneHitGuardians = true, .stopWhen = {}});
        auto bot = host.beforeWait;
        size_t visits = 0;
        double lastTitle = -1;
        bool endingLeft = false;
        Int lastState = -1;
        host.beforeWait = [=, this](scripted::ScriptedHost& h) mutable {
            bot(h);
            if (PlayState == kInPlay && lastState != kInPlay && loseOnce.erase(AreaNo)) FlowTest::ArrangeShipHit();
            lastState = PlayState;
            const std::string last = h.texts.empty() ? "" : h.texts.back().text;
            // Once per title screen, the first time its last line is the newest text.
            if (last == kMakerNotice[1] && h.texts.back().t != lastTitle && visits < titles.size()) {
                lastTitle = h.texts.back().t;
                const TitleVisit& visit = titles[visits++];
                if (!visit.answer.empty()) h.QueueAnswer(visit.answer == "code" ? SecretCode : visit.answer);
                for (int vk : visit.keys) {
                    h.ScheduleKey(h.NowMs(), vk, true);
                    h.ScheduleKey(h.NowMs() + 60, vk, false);
                }
            }
            const bool ready = waitForCode ? last.rfind("SECRET CODE: ", 0) == 0 : last == " PUSH SPACE TO TITLE";
            if (ready && !endingLeft) {
                // The code stays two seconds before a press counts; one made earlier is forgotten.
                endingLeft = true;
                const double at = h.NowMs() + (waitForCode ? 2000 : 0);
                h.ScheduleKey(at, VK_SPACE, true);
                h.ScheduleKey(at + 60, VK_SPACE, false);
            }
        };
        EXPECT_TRUE(EndsProgram([] { Main(); }));
        std::string lost;
        for (const auto& [area, n] : stats_->gameOversByArea) lost += std::to_string(area) + ":" + std::to_string(n) + " ";
        RecordProperty("bot_frames", stats_->frames);
        RecordProperty("bot_game_overs", lost);
    }
    const FlowTest::BotStats* stats_ = nullptr;

    // What the music must have done, read from the screens the game showed.
    std::vector<std::string> ExpectedMusic() const {
        std::vector<std::string> steps = {"timer off"};  // Main, before the window shows
        bool restart = false;
        for (const auto& t : WindowTexts()) {
            const std::string& s = t.text;
            if (s == "SPACE KEY : NEW START") {
                steps.insert(steps.end(), {"timer off", "off"});
                restart = true;
            } else if (s == "IT IS NECESSARY" || s == "GAME OVER" || s == "GOOD JOB!") {
                steps.insert(steps.end(), {"timer off", "off"});
                if (s != "IT IS NECESSARY") restart = true;
            } else if (s == "CONGRATURATIONS!") {
                steps.insert(steps.end(), {"timer off", "off", "timer on", "start bgm6.mid"});
            } else if (s.rfind("AREA ", 0) == 0 && s != "AREA CLEAR" && restart) {
                const int area = std::stoi(s.substr(5));
                steps.insert(steps.end(), {"timer on", "start " + MusicFiles[GuardianForArea(area)]});
                restart = false;
            }
        }
        return steps;
    }

    // The music steps without the timer's restarts of a guardian's tune, after checking
    // that each restart came while a guardian's tune was the one open.
    std::vector<std::string> MusicWithoutReplays() const {
        std::vector<std::string> out;
        std::string open;
        bool timerOn = false;
        for (const std::string& s : MusicSteps()) {
            if (s == "replay") {
                EXPECT_TRUE(timerOn);
                EXPECT_NE(open, "bgm6.mid") << "the ending's tune plays once";
                EXPECT_FALSE(open.empty());
                continue;
            }
            if (s == "timer on" || s == "timer off") timerOn = s == "timer on";
            if (s == "off") open.clear();
            if (s.rfind("start ", 0) == 0) open = s.substr(6);
            out.push_back(s);
        }
        return out;
    }

    // The area numbers introduced, a retried area counted once.
    std::vector<int> AreasPlayed() const {
        std::vector<int> areas;
        for (const auto& t : WindowTexts()) {
            if (t.text.rfind("AREA ", 0) != 0 || t.text == "AREA CLEAR") continue;
            const int area = std::stoi(t.text.substr(5));
            if (areas.empty() || areas.back() != area) areas.push_back(area);
        }
        return areas;
    }

    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& t : WindowTexts())
            if (t.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(WholeGame, FromTheTitleThroughFiftyAreasToTheEndingAndBack) {
    host.SetPieceLength("bgm6.mid", 30000);
    Play({{{VK_SPACE}}, {{VK_ESCAPE}}}, true, {7, 19});

    std::vector<int> all;
    for (int a = 0; a < 50; ++a) all.push_back(a);
    EXPECT_EQ(AreasPlayed(), all);
    EXPECT_EQ(Count("IT IS NECESSARY"), 1u);
    EXPECT_EQ(Count("GOOD JOB!"), 9u);
    EXPECT_EQ(Count("CONGRATURATIONS!"), 1u);
    EXPECT_EQ(Count("GAME OVER"), 2u);
    EXPECT_EQ(Count("YOUR TRIAL COUNT: 3"), 1u);
    EXPECT_EQ(Count("SECRET CODE: " + SecretCode), 1u);
    EXPECT_EQ(Count("SPACE KEY : NEW START"), 2u) << "back on the title after the ending";
    EXPECT_FALSE(Logged("unload"));
    EXPECT_EQ(MusicWithoutReplays(), ExpectedMusic());
    EXPECT_EQ(AreaNo, 0);
}

TEST_F(WholeGame, TheSecretCodeOpensArea50WhichLeadsBackToTheTitle) {
    Play({{{VK_SHIFT, VK_LEFT}, "code"}, {{VK_ESCAPE}}}, false);
    EXPECT_EQ(AreasPlayed(), std::vector<int>{50});
    EXPECT_EQ(Count("IT IS NECESSARY"), 0u);
    EXPECT_EQ(Count("CONGRATURATIONS!"), 0u);
    EXPECT_EQ(Count("SPACE KEY : NEW START"), 2u);
    EXPECT_EQ(MusicWithoutReplays(), ExpectedMusic());
}

TEST_F(WholeGame, AGameFromTheAreaSelectEndsWithoutTheCode) {
    host.SetPieceLength("bgm6.mid", 5000);
    Play({{{VK_SHIFT, VK_LEFT}, "40"}, {{VK_ESCAPE}}}, false);
    EXPECT_EQ(AreasPlayed(), (std::vector<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
    EXPECT_EQ(Count("CONGRATURATIONS!"), 1u);
    EXPECT_EQ(Count("SECRET CODE"), 0u);
    EXPECT_EQ(MusicWithoutReplays(), ExpectedMusic());
}

// The web page draws text from glyphs baked at build time: every line the game prints, at
// its size, must come out of them pixel for pixel as the desktop draws it.
TEST_F(WholeGame, EveryTextPrintedComesOutOfTheWebPagesGlyphsAsOnTheDesktop) {
    Play({{{VK_SPACE}}, {{VK_ESCAPE}}}, false);
    std::ifstream in(std::string(ZX_BUILD_DIR) + "/web/glyphs.bin", std::ios::binary);
    text::BakedFont baked;
    std::string error;
    ASSERT_TRUE(baked.Load({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, error)) << error;
    std::set<std::pair<int, std::string>> printed;
    for (const auto& t : host.texts) printed.insert({t.size, t.text});
    EXPECT_GT(printed.size(), 100u);
    for (const auto& [points, text] : printed) {
        M_Function::TextMask want, got;
        ASSERT_TRUE(TestSupport::RealFont().Raster(text, points, want));
        ASSERT_TRUE(baked.Raster(text, points, got)) << points << " points were not baked";
        EXPECT_TRUE(text::SameInk(got, want)) << '"' << text << "\" at " << points << " points";
    }
}

}  // namespace
