// Replays on the real program: a recorded game plays back in the window to the same frames,
// a game recorded in the window replays headless, and bad command lines or files are
// refused before any window opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "flow/version.h"
#include "platform/scripted_host.h"
#include "replay/replay.h"
#include "tests/sdl/x11_driver.h"
#include "tools/sim/sim_run.h"

namespace {

namespace fs = std::filesystem;

// A recorded game kept in the source tree; played back, it covers 31 frames.
const std::string kShort = std::string(ZX_SOURCE_DIR) + "/tests/replays/short.zxr";

// Runs the game with these arguments; its output, then "status=N".
std::string RunGame(const std::string& args) {
    // The arguments pass through a shell, so callers quote paths themselves. timeout stops a game
    // that is still running after 120 seconds, stderr is merged into the output, and the echoed
    // exit status lets tests check it by text search.
    return X11Driver::Run("timeout 120 " + std::string(ZX_GAME_EXE) + " " + args + " 2>&1; echo status=$?");
}

TEST(ReplayWindow, ARecordedGamePlaysBackInTheWindowToTheSameFrames) {
    const std::string out = RunGame("--replay '" + kShort + "'");
    EXPECT_NE(out.find("replay matches: 31 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
}

// Each bad case must print its message and exit with status 2. Reading the game executable as a
// replay tests a file that exists but has the wrong contents, and --help is the one run expected
// to exit with 0.
TEST(ReplayWindow, BadCommandLinesAndFilesAreRefusedBeforeAWindowOpens) {
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--replay", "no value for '--replay'"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--record a.zxr --replay b.zxr", "cannot be used together"},
        {"extra", "unexpected argument 'extra'"},
        {"--replay /nonexistent/x.zxr", "cannot read the replay '/nonexistent/x.zxr'"},
        {"--replay " + std::string(ZX_GAME_EXE), "not a ZANDORAX replay"},
        {"--record /nonexistent/x.zxr", "cannot write the replay '/nonexistent/x.zxr'"},
    };
    for (const auto& c : cases) {
        const std::string out = RunGame(c.args);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
        EXPECT_NE(out.find("status=2"), std::string::npos) << c.args << ": " << out;
    }
    const std::string help = RunGame("--help");
    EXPECT_NE(help.find("--replay FILE"), std::string::npos) << help;
    EXPECT_NE(help.find("status=0"), std::string::npos) << help;
}

TEST(ReplayWindow, AGameRecordedInTheWindowReplaysHeadless) {
    const ScratchDir scratch("zandorax-record");
    const fs::path file = scratch.path() / "game.zxr";
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({ZX_GAME_EXE, "--record", file.string()}));
    const Window w = x.Find("ZANDORAX Ver" ZANDORAX_VERSION, 10000);
    ASSERT_NE(w, 0u) << game.Stderr();
    x.Focus(w);
    X11Driver::Run("sleep 0.5; xdotool key Escape");  // the title's way out
    const auto status = game.WaitExit(10000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << game.Stderr();

    Replay::ReplayData data;
    std::string error;
    ASSERT_TRUE(Replay::Load(file.string(), data, error)) << error;
    // The recorded keys must include Escape, the one key pressed, and its entries must come in an
    // even number.
    ASSERT_TRUE(data.keys.count(M_Function::VK_ESCAPE));
    EXPECT_EQ(data.keys[M_Function::VK_ESCAPE].size() % 2, 0u) << "the last Esc poll answered down";
    std::ostringstream out, err;
    M_Function::ScriptedHost host;
    // CheckReplay reruns the file headless through a ScriptedHost and must report a match; since
    // Escape leaves at the title, the match covers 0 frames of play.
    EXPECT_EQ(ZandoraxSim::CheckReplay(file.string(), host, out, err), Replay::kReplayMatches) << err.str();
    EXPECT_NE(out.str().find("replay matches: 0 frames"), std::string::npos) << out.str();
    // The recording and any .err file next to it are removed, so a rerun starts without them.
    fs::remove(file);
    fs::remove(file.string() + ".err");
}

}  // namespace
