// Recording on the real program: the replay is written beside its target and takes the
// target's name only once whole, so an earlier replay survives a game killed outright; every
// request to end leaves a replay the simulator checks; a write that fails names the system's
// reason and leaves the earlier file as it was; the message box saying so ends on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/version.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

namespace fs = std::filesystem;

const std::string kCaption = "ZANDORAX Ver" ZANDORAX_VERSION;
const std::string kEarlier = std::string(ZX_SOURCE_DIR) + "/tests/replays/short.zxr";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// The processes a process started.
std::vector<pid_t> Children(pid_t pid) {
    std::vector<pid_t> children;
    std::istringstream in(X11Driver::Run("cat /proc/" + std::to_string(pid) + "/task/*/children 2>/dev/null"));
    for (pid_t child = 0; in >> child;) children.push_back(child);
    return children;
}

// What `zandorax-sim --replay` says of a file, then "status=N".
std::string Check(const fs::path& file) {
    return X11Driver::Run(std::string(ZX_SIM_EXE) + " --replay '" + file.string() + "' 2>&1; echo status=$?");
}

// The game recording into a file, at scale 1.
struct Recording {
    X11Driver::Display x;
    X11Driver::Child game;
    Window window = 0;

    explicit Recording(const fs::path& file) {
        if (x.ok() && game.Start({ZX_GAME_EXE, "--scale", "1", "--record", file.string()}, {"SDL_AUDIODRIVER=dummy"}))
            window = x.Find(kCaption, 20000);
    }
    void Keys(const std::string& keys) {
        x.Focus(window);
        X11Driver::Run("xdotool key --delay 100 " + keys);
    }
    // Through the area select straight into area 40's fight (the recording holds the answer
    // too), then moving and firing a while; false if the fight never showed (its backdrop
    // lights most of the picture).
    bool Play() {
        x.Focus(window);
        X11Driver::Run("xdotool keydown shift keydown Left; sleep 0.3; xdotool keyup Left keyup shift");
        const Window dialog = x.Find("AREA SELECT", 10000);
        if (!dialog) return false;
        x.Focus(dialog);
        X11Driver::Run("xdotool type --delay 100 40; xdotool key Return");
        bool fighting = false;
        for (int waited = 0; waited < 60000 && !fighting; waited += 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            int w = 0, h = 0;
            const std::vector<uint32_t> p = x.Grab(window, w, h);
            const auto lit = std::count_if(p.begin(), p.end(), [](uint32_t c) { return (c & 0xFFFFFF) != 0; });
            fighting = !p.empty() && size_t(lit) * 2 > p.size();
        }
        // "READY" and "READY GO!" hold three and a half seconds before play.
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        Keys("Left space Right space");
        return fighting;
    }
    // Waits until no window has this name; true once it is gone.
    bool AwaitGone(const std::string& name, int timeoutMs) {
        for (int waited = 0; waited <= timeoutMs; waited += 100) {
            if (!x.Find(name, 0)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

struct EndRequest {
    const char* name;
    int signal;
    bool written;  // a replay of this game takes the earlier one's place
};

void PrintTo(const EndRequest& c, std::ostream* os) { *os << c.name; }

class ReplayWriterTest : public ::testing::TestWithParam<EndRequest> {};

TEST_P(ReplayWriterTest, MidGameEitherAWholeNewReplayOrTheEarlierOne) {
    const ScratchDir scratch("zandorax-replay-writer");
    const fs::path file = scratch.path() / "game.zxr";
    fs::copy_file(kEarlier, file);
    const std::string earlier = ReadAll(file);
    Recording r(file);
    ASSERT_NE(r.window, 0u) << r.game.Stderr();
    ASSERT_TRUE(r.Play()) << "the first fight never showed";
    ASSERT_EQ(kill(r.game.pid, GetParam().signal), 0);
    const auto status = r.game.WaitExit(20000);
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    const std::vector<std::string> names = Names(scratch.path());
    if (!GetParam().written) {
        EXPECT_EQ(*status, 128 + SIGKILL);
        EXPECT_EQ(ReadAll(file), earlier) << "the earlier replay was not kept whole";
        // At most the empty file the game was to write, plainly named.
        for (const std::string& name : names) {
            if (name == "game.zxr") continue;
            EXPECT_EQ(name.rfind("game.zxr.recording-", 0), 0u) << name;
            EXPECT_EQ(fs::file_size(scratch.path() / name), 0u) << name;
        }
        EXPECT_LE(names.size(), 2u);
        return;
    }
    EXPECT_EQ(*status, 0) << r.game.Stderr();
    EXPECT_EQ(names, std::vector<std::string>{"game.zxr"}) << "a temporary file was left";
    EXPECT_NE(ReadAll(file), earlier) << "the earlier replay is still there";
    const std::string report = Check(file);
    EXPECT_NE(report.find("status=0"), std::string::npos) << report;
    // The fight itself was recorded, not only the title.
    const size_t at = report.find("replay matches: ");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_GT(std::strtol(report.c_str() + at + 16, nullptr, 10), 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplayWriterTest,
                         ::testing::Values(EndRequest{"SIGKILL", SIGKILL, false}, EndRequest{"SIGHUP", SIGHUP, true},
                                           EndRequest{"SIGQUIT", SIGQUIT, true}, EndRequest{"SIGTERM", SIGTERM, true},
                                           EndRequest{"SIGINT", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that fails, with the game ended from the title: the message names the replay and
// the system's reason, the earlier file (if any) is as it was and nothing else is left.
void ExpectRefusedWrite(const fs::path& file, const std::function<void()>& meanwhile, const std::string& reason,
                        const std::string& earlier) {
    Recording r(file);
    ASSERT_NE(r.window, 0u) << r.game.Stderr();
    meanwhile();
    r.Keys("Escape");
    // The message shows in a box and waits for the player, or for an end request.
    const Window box = r.x.Find("ZANDORAX", 20000);
    ASSERT_NE(box, 0u) << "no message box; stderr: " << r.game.Stderr();
    EXPECT_EQ(r.game.WaitExit(300), std::nullopt) << "the message should wait for the player";
    EXPECT_NE(r.game.Stderr().find("cannot write the replay '" + file.string() + "': " + reason), std::string::npos)
        << r.game.Stderr();
    // SDL shows the box from a process of its own: it must go too, and is taken away if not.
    const std::vector<pid_t> children = Children(r.game.pid);
    ASSERT_EQ(kill(r.game.pid, SIGTERM), 0);
    const auto status = r.game.WaitExit(5000);
    EXPECT_TRUE(status.has_value()) << "the game stayed after SIGTERM with its message box open";
    EXPECT_TRUE(r.AwaitGone("ZANDORAX", 5000)) << "the message box stayed after SIGTERM";
    for (pid_t child : children) kill(child, SIGKILL);
    if (!fs::exists(file.parent_path())) return;
    EXPECT_EQ(ReadAll(file), earlier) << "the earlier replay was changed";
    for (const std::string& name : Names(file.parent_path()))
        EXPECT_EQ(name.find(".recording-"), std::string::npos) << "a temporary file was left: " << name;
}

TEST(ReplayWriterFailure, AFolderGoneMeanwhileIsNamedAndTheBoxEndsOnSigterm) {
    const ScratchDir scratch("zandorax-replay-gone");
    const fs::path folder = scratch.path() / "replays";
    fs::create_directories(folder);
    ExpectRefusedWrite(
        folder / "game.zxr", [&] { fs::remove_all(folder); }, "No such file or directory", "");
}

// A small file system of its own, filled up: the suite runs as root where it runs in CI.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir_);
        mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount(dir_.c_str());
    }
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    // Fills what is left with a file of its own; true once a write was refused for want of space.
    bool Fill() const {
        std::FILE* f = std::fopen((dir_ / "filler").c_str(), "wb");
        if (!f) return false;
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        const bool full = errno == ENOSPC;
        std::fclose(f);
        return full;
    }

private:
    fs::path dir_;
    bool mounted_ = false;
    std::string why_;
};

TEST(ReplayWriterFailure, AFullDiskIsNamedAndTheEarlierReplayKept) {
    const ScratchDir scratch("zandorax-replay-full");
    const SmallDisk disk(scratch.path() / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs to fill (" << disk.Why() << "): needs root";
    const fs::path file = scratch.path() / "disk" / "game.zxr";
    fs::copy_file(kEarlier, file);
    const std::string earlier = ReadAll(file);
    ExpectRefusedWrite(
        file, [&] { ASSERT_TRUE(disk.Fill()) << "the small disk did not fill"; }, "No space left on device", earlier);
    fs::remove(scratch.path() / "disk" / "filler");
}

}  // namespace
