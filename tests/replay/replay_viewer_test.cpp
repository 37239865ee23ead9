// Watching a replay as in a window, on the scripted host's clock: the speed changes how long
// it takes and nothing else, and a screen left alone does not keep the viewer waiting.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "flow/flow.h"
#include "platform/scripted/scripted_host.h"
#include "replay/replay.h"
#include "testing/scratch_dir.h"

namespace {

// Each test plays a replay file through Module1::Main on a scripted host with a Replay::Player
// attached, then compares the exit status, the printed text and the host's clock at the end. Watch
// wires this up in the order the program needs: the host and player are installed before Main runs
// and detached after it. The end of the program arrives as a scripted::ProgramEnded exception
// carrying the status. The idle test first records its own file with a Recorder, then watches it.
const std::string kReplays = std::string(ZX_SOURCE_DIR) + "/tests/replays/";

struct Viewing {
    // Stays -1 when Main returns without throwing ProgramEnded, so a run that did not end through
    // the host shows up as a wrong status.
    int status = -1;
    std::string out;
    double ms = 0;  // on the scripted host's clock
};

Viewing Watch(const std::string& path, int speed) {
    Replay::ReplayData data;
    std::string error;
    EXPECT_TRUE(Replay::Load(path, data, error)) << error;
    std::ostringstream out, err;
    scripted::ScriptedHost host;
    M_Function::UseHost(&host);
    Replay::Player player(std::move(data), true, out, err);
    EXPECT_TRUE(player.SetSpeed(speed));
    Replay::Attach(&player);
    Viewing v;
    try {
        Module1::Main();
    } catch (const scripted::ProgramEnded& ended) {
        v.status = ended.status;
    }
    // Both are detached before Watch returns, because host and player are locals and would
    // otherwise be left installed after they are destroyed.
    Replay::Attach(nullptr);
    M_Function::UseHost(nullptr);
    v.out = out.str();
    v.ms = host.NowMs();
    return v;
}

TEST(ReplayViewer, TheSpeedChangesHowLongItTakesAndNothingElse) {
    for (const char* file : {"short.zxr", "select-gameover.zxr"}) {
        const Viewing normal = Watch(kReplays + file, 1);
        EXPECT_EQ(normal.status, Replay::kReplayMatches) << file;
        EXPECT_NE(normal.out.find("replay matches"), std::string::npos) << file << ": " << normal.out;
        for (int speed : {2, 4, 8}) {
            const Viewing fast = Watch(kReplays + file, speed);
            EXPECT_EQ(fast.status, normal.status) << file << " at " << speed << "x";
            EXPECT_EQ(fast.out, normal.out) << file << " at " << speed << "x";
            // At 2x the limit is 0.75 of the normal run's clock, and at 8x about 0.19; the 1.5
            // factor allows slack above an exact 1/speed.
            EXPECT_LT(fast.ms, normal.ms * 1.5 / speed) << file << " at " << speed << "x";
        }
    }
    Replay::Player player({}, true, std::cout, std::cerr);
    // Speeds 0, 3 and 16 must be refused; this player holds empty data and is never attached.
    for (int speed : {0, 3, 16}) EXPECT_FALSE(player.SetSpeed(speed)) << speed;
}

TEST(ReplayViewer, ATitleLeftAloneForTenMinutesPassesInSeconds) {
    const ScratchDir scratch("zandorax-viewer-test");
    const std::string file = scratch / "idle.zxr";
    {
        scripted::ScriptedHost host;
        M_Function::UseHost(&host);
        Replay::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file, error)) << error;
        Replay::Attach(&recorder);
        // Escape at 600000 ms, ten minutes on the host clock, so the title screen is left alone
        // that long before the key ends the program.
        host.ScheduleKey(600000, M_Function::VK_ESCAPE, true);
        EXPECT_THROW(Module1::Main(), scripted::ProgramEnded);
        Replay::Attach(nullptr);
        M_Function::UseHost(nullptr);
        ASSERT_GT(host.NowMs(), 600000);
    }
    const Viewing v = Watch(file, 1);
    EXPECT_EQ(v.status, Replay::kReplayMatches);
    // Ten minutes on the title produce no frame hashes at all.
    EXPECT_NE(v.out.find("replay matches: 0 frames"), std::string::npos) << v.out;
    // Playback must end within twice kIdleMs plus one second of host time, far below the 600000 ms
    // recorded, so the idle stretch is not waited out.
    EXPECT_LT(v.ms, 2 * Replay::kIdleMs + 1000);
}

}  // namespace
