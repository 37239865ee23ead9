// Music and wave effects on the scripted host: the commands PlayMidi sends, the mode
// query, and the BGM_Check tick that loops a guardian's tune but not the ending's.
#include <gtest/gtest.h>

#include <utility>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "rules/world_state.h"

namespace {

using namespace M_Function;
using namespace scripted;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHost(&host);
        host.SetHandlers({nullptr, &Module1::BGM_Check_Timer});
        Module1::EndingMusic = 0;
    }
    void TearDown() override {
        Module1::EndingMusic = 0;
        UseHost(nullptr);
    }
    // The music commands in order, with the virtual time each was sent at.
    std::vector<std::pair<double, std::string>> Music() const {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& e : host.LogWith("midi")) out.emplace_back(e.t, e.what);
        return out;
    }
    std::vector<double> PlayTimes() const {
        std::vector<double> out;
        for (const auto& e : host.LogWith("midi play")) out.push_back(e.t);
        return out;
    }

    ScriptedHost host;
};

using Commands = std::vector<std::pair<double, std::string>>;

TEST_F(MusicTest, PlayMidiStopsClosesAndGivenAPathOpensAndPlays) {
    PlayMidi("");
    PlayMidi("");  // twice in a row with nothing open: harmless
    PlayMidi("/opt/my games/zandorax/data/bgm1.mid");
    EXPECT_EQ(Music(), (Commands{{0, "midi stop"}, {0, "midi close"},
                                 {0, "midi stop"}, {0, "midi close"},
                                 {0, "midi stop"}, {0, "midi close"},
                                 {0, "midi open /opt/my games/zandorax/data/bgm1.mid"},
                                 {0, "midi play"}}));
    std::string mode;
    EXPECT_EQ(QueryMusicMode(mode), 0);
    EXPECT_EQ(mode, "playing");
    PlayMidi("");
    EXPECT_EQ(QueryMusicMode(mode), kInvalidDeviceName);
}

TEST_F(MusicTest, TheModeTurnsStoppedExactlyWhenThePieceEnds) {
    host.SetPieceLength("bgm2.mid", 2500);
    std::string mode;
    EXPECT_EQ(QueryMusicMode(mode), kInvalidDeviceName);
    PlayMidi(AssetPath("bgm2.mid"));
    Wait(2499);
    ASSERT_EQ(QueryMusicMode(mode), 0);
    EXPECT_EQ(mode, "playing");
    Wait(1);
    ASSERT_EQ(QueryMusicMode(mode), 0);
    EXPECT_EQ(mode, "stopped");
}

TEST_F(MusicTest, TheTickRestartsAGuardiansTuneWithinASecondOfItsEnd) {
    host.SetPieceLength("bgm1.mid", 2500);
    PlayMidi(AssetPath("bgm1.mid"));
    SetBGMCheckEnabled(true);
    Wait(9999);
    // Ticks at 1, 2, 3 s...: the piece ends at 2.5 s and restarts at 3 s, ends at 5.5 s...
    // The tick only plays again: it never stops, closes or reopens.
    EXPECT_EQ(Music(), (Commands{{0, "midi stop"}, {0, "midi close"},
                                 {0, "midi open " + AssetPath("bgm1.mid")}, {0, "midi play"},
                                 {3000, "midi play"}, {6000, "midi play"}, {9000, "midi play"}}));
}

TEST_F(MusicTest, TheEndingTunePlaysOnceAndStaysStopped) {
    host.SetPieceLength("bgm6.mid", 1500);
    PlayMidi("");
    Module1::EndingMusic = 1;
    PlayMidi(AssetPath("bgm6.mid"));
    SetBGMCheckEnabled(true);
    Wait(10000);
    EXPECT_EQ(PlayTimes(), std::vector<double>{0});
    std::string mode;
    ASSERT_EQ(QueryMusicMode(mode), 0);
    EXPECT_EQ(mode, "stopped");
}

TEST_F(MusicTest, WithNothingOpenTheTickDoesNothing) {
    host.SetMissingFile("bgm3.mid");
    SetBGMCheckEnabled(true);
    Wait(3000);
    PlayMidi(AssetPath("bgm3.mid"));  // fails to open: the play that follows does nothing
    const size_t sent = Music().size();
    std::string mode;
    EXPECT_EQ(QueryMusicMode(mode), kInvalidDeviceName);
    Wait(5000);
    EXPECT_EQ(Music().size(), sent);
    EXPECT_EQ(PlayTimes(), std::vector<double>{3000});
}

TEST_F(MusicTest, PlayWavePassesPathAndMode) {
    for (int16_t mode : {1, 0, -1}) PlayWave(AssetPath("wave04.wav"), mode);
    std::vector<std::string> waves;
    for (const auto& e : host.LogWith("wave")) waves.push_back(e.what);
    EXPECT_EQ(waves, (std::vector<std::string>{"wave wave04.wav 1", "wave wave04.wav 0",
                                               "wave wave04.wav -1"}));
}

// A music device that answers the mode query with a given result and text, and logs plays.
class ModeSound : public sound::NullSound {
public:
    explicit ModeSound(ScriptedHost& host) : host_(host) {}
    int MusicMode(std::string& mode) override {
        mode = text;
        return result;
    }
    void MusicPlayFromStart() override { host_.Log("midi play"); }
    int result = 0;
    std::string text;

private:
    ScriptedHost& host_;
};

struct ModeHost : ScriptedHost {
    ModeHost() { UseSound(&sound); }
    ModeSound sound{*this};
};

struct TickCase {
    int result;
    const char* mode;
    int16_t endingMusic;
    bool restarts;
};

class TickRule : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickRule, RestartsOnlyAStoppedPieceOutsideTheEnding) {
    ModeHost host;
    UseHost(&host);
    host.sound.result = GetParam().result;
    host.sound.text = GetParam().mode;
    Module1::EndingMusic = GetParam().endingMusic;
    Module1::BGM_Check_Timer();
    EXPECT_EQ(host.LogWith("midi play").size(), GetParam().restarts ? 1u : 0u);
    Module1::EndingMusic = 0;
    UseHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TickRule,
    ::testing::Values(TickCase{0, "stopped", 0, true}, TickCase{0, "STOPPED", 0, true},
                      TickCase{0, "StOpPeD", 0, true},
                      TickCase{0, "stopped but the rest is cut", 0, true},  // first 7 count
                      TickCase{0, "stoppe", 0, false},   // the end of the text is no letter
                      TickCase{0, "playing", 0, false}, TickCase{0, "paused", 0, false},
                      TickCase{0, "not ready", 0, false}, TickCase{0, "seeking", 0, false},
                      TickCase{0, "", 0, false},
                      TickCase{kInvalidDeviceName, "stopped", 0, false},  // nothing open
                      TickCase{0, "stopped", 1, false}));                 // the ending

TEST(QueryMusicMode, ReplyHoldsAtMostFifteenCharacters) {
    ModeHost host;
    UseHost(&host);
    host.sound.text = "stopped and then some more";
    std::string reply;
    EXPECT_EQ(QueryMusicMode(reply), 0);
    EXPECT_EQ(reply, "stopped and the");
    UseHost(nullptr);
}

}  // namespace
