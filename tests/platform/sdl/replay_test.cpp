// Replays on the real program: a recorded game plays back in the window to the same frames,
// faster with Tab and stopped by Esc on any screen; a game recorded in the window replays
// headless, and bad command lines or files are refused before any window opens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "flow/version.h"
#include "platform/scripted/scripted_host.h"
#include "replay/replay.h"
#include "tests/platform/sdl/x11_driver.h"
#include "tools/sim/sim_run.h"

namespace {

namespace fs = std::filesystem;

// The recorded games are read from the source tree, so every test here runs against the same fixed
// files whatever folder it runs from.
const std::string kReplays = std::string(ZX_SOURCE_DIR) + "/tests/replays/";
const std::string kShort = kReplays + "short.zxr";
const std::string kCaption = "ZANDORAX Ver" ZANDORAX_VERSION;

// Runs the game with these arguments; its output, then "status=N".
std::string RunGame(const std::string& args) {
    // timeout 120 stops a game that never ends, 2>&1 puts its error text into the same output the
    // tests search, and echo status=$? appends the exit status of the command before it, which is
    // timeout's own (124 if it had to stop the game).
    return X11Driver::Run("timeout 120 " + std::string(ZX_GAME_EXE) + " " + args + " 2>&1; echo status=$?");
}

TEST(ReplayWindow, ARecordedGamePlaysBackInTheWindowToTheSameFrames) {
    const std::string out = RunGame("--replay '" + kShort + "'");
    // Both the verdict and the frame count must appear, so a replay that stopped early fails here
    // even when its status is 0.
    EXPECT_NE(out.find("replay matches: 31 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
}

// A replay playing in a window, its standard output in a file of its own.
struct Watched {
    X11Driver::Display x;
    X11Driver::Child child;
    // Declared after child, so child.scratch already exists when this initialiser runs; moving it
    // above child would read a member not yet constructed.
    std::string outPath = child.scratch / "stdout.txt";
    Window window = 0;

    explicit Watched(const std::string& file) {
        // The program, the replay and the output path reach the shell as $0, $1 and $2 instead of
        // being pasted into the script, so spaces or quotes in them need no escaping. exec makes
        // the shell become the game, so signals and the exit status are the game's own.
        if (!x.ok() || !child.Start({"/bin/sh", "-c", "exec \"$0\" --replay \"$1\" >\"$2\"", ZX_GAME_EXE, file, outPath}))
            return;
        // Stays 0 if the display could not be opened, the start failed, or no window with the 1x
        // caption appeared within 20 seconds; every test asserts on it first.
        window = x.Find(kCaption + " - REPLAY 1x", 20000);
    }
    std::string Out() const {
        std::ifstream in(outPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Waits until standard output holds text; the milliseconds that took, or -1.
    double AwaitOut(const std::string& text, int timeoutMs) {
        const auto start = std::chrono::steady_clock::now();
        // Rereads the whole file every 20 ms. The time returned comes from the clock rather than
        // from waited, so slow reads count too.
        for (int waited = 0; waited <= timeoutMs; waited += 20) {
            if (Out().find(text) != std::string::npos)
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

// The speed changes how long the replay takes, never how it ends.
TEST(ReplayWindow, AtEightTimesTheSpeedItEndsTheSameInAFractionOfTheTime) {
    const std::string file = kReplays + "select-gameover.zxr";
    std::string verdict[2];
    double ms[2] = {0, 0};
    // Each pass starts a fresh game: fast 0 plays at 1x, and fast 1 taps Tab three times to reach
    // 8x.
    for (int fast : {0, 1}) {
        Watched w(file);
        ASSERT_NE(w.window, 0u) << w.child.Stderr();
        if (fast) {
            w.x.Focus(w.window);
            X11Driver::Run("xdotool key --delay 150 Tab Tab Tab");
            EXPECT_NE(w.x.Find(kCaption + " - REPLAY 8x", 3000), 0u) << "Tab did not step to 8x";
        }
        ms[fast] = w.AwaitOut("replay matches", 120000);
        ASSERT_GE(ms[fast], 0) << w.Out() << w.child.Stderr();
        const std::string out = w.Out();
        // Keeps only the text from the verdict onward, so whatever the game printed earlier in
        // each run need not match between the speeds.
        verdict[fast] = out.substr(out.find("replay matches"));
        EXPECT_NE(w.x.Find(kCaption + " - REPLAY MATCHES", 3000), 0u) << "the caption does not say it matched";
        const auto status = w.child.WaitExit(10000);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, Replay::kReplayMatches) << w.child.Stderr();
    }
    EXPECT_EQ(verdict[1], verdict[0]);
    // Ideally 8x takes an eighth of the 1x time; dividing by 5 leaves room for startup and the
    // end. For example, 40 s at 1x must finish in under 8 s at 8x.
    EXPECT_LT(ms[1], ms[0] / 5) << "8x took " << ms[1] << " ms, 1x " << ms[0] << " ms";
}

// The story cannot be skipped in play, but a replay's viewer may leave it.
TEST(ReplayWindow, EscDuringTheStoryStopsTheReplay) {
    Watched w(kReplays + "areas.zxr");
    ASSERT_NE(w.window, 0u) << w.child.Stderr();
    // The story's first line, white on black where the title has its logo.
    int width = 0, height = 0;
    auto storyShown = [&] {
        const std::vector<uint32_t> p = w.x.Grab(w.window, width, height);
        // An empty grab means the window is not mapped yet, and a width below 256 has no whole
        // scale to measure with.
        if (p.empty() || width < 256) return false;
        const int scale = width / 256;
        size_t white = 0, lit = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t c = p[size_t(y) * size_t(width) + size_t(x)];
                lit += c != 0;
                // Rows 60 to 80 of the 256-wide picture, times the scale, hold the story's first
                // line; only pure white there counts as text.
                white += c == 0xFFFFFF && y >= 60 * scale && y < 80 * scale;
            }
        // More than 50 white pixels per scale step in that band, and fewer than 20 lit pixels per
        // white one over the whole window: dark text screens pass, while the title's logo lights
        // too much.
        return white > 50u * size_t(scale) && lit < 20u * white;
    };
    bool story = false;
    for (int waited = 0; waited < 20000 && !(story = storyShown()); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(story) << "the story never showed";
    w.x.Focus(w.window);
    X11Driver::Run("xdotool key Escape");
    const auto status = w.child.WaitExit(5000);
    ASSERT_TRUE(status.has_value()) << "Esc did not stop the replay";
    EXPECT_EQ(*status, 0) << w.child.Stderr();
    // The story comes before the first recorded frame, so Esc there stops the replay at frame 0.
    EXPECT_NE(w.Out().find("replay stopped at frame 0 of 685"), std::string::npos) << w.Out();
}

TEST(ReplayWindow, BadCommandLinesAndFilesAreRefusedBeforeAWindowOpens) {
    // The game's own executable is a file that exists but is no replay, /dev/null exists but is a
    // device, and '' reaches the game as one empty argument.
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
        {"--record /nonexistent/x.zxr", "cannot write the replay '/nonexistent/x.zxr': No such file or directory"},
        {"--record /dev/null", "cannot write the replay '/dev/null': it is not a regular file"},
        {"--record ''", "--record wants a file name, not an empty one"},
        {"--replay ''", "--replay wants a file name, not an empty one"},
    };
    // Every refused case must print its own message and end with status 2, while --help ends with
    // 0.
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
    const Window w = x.Find(kCaption, 10000);
    ASSERT_NE(w, 0u) << game.Stderr();
    x.Focus(w);
    // The sleep gives the title time to take input before Esc arrives.
    X11Driver::Run("sleep 0.5; xdotool key Escape");  // the title's way out
    const auto status = game.WaitExit(10000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << game.Stderr();

    Replay::ReplayData data;
    std::string error;
    ASSERT_TRUE(Replay::Load(file.string(), data, error)) << error;
    ASSERT_TRUE(data.keys.count(M_Function::VK_ESCAPE));
    EXPECT_EQ(data.keys[M_Function::VK_ESCAPE].size() % 2, 0u) << "the last Esc poll answered down";
    std::ostringstream out, err;
    scripted::ScriptedHost host;
    // The file is replayed headless on a scripted host; the game left from the title, so no frames
    // were recorded to compare.
    EXPECT_EQ(ZandoraxSim::CheckReplay(file.string(), host, out, err), Replay::kReplayMatches) << err.str();
    EXPECT_NE(out.str().find("replay matches: 0 frames"), std::string::npos) << out.str();
    fs::remove(file);
    fs::remove(file.string() + ".err");
}

}  // namespace
