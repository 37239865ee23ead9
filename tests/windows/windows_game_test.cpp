// The Windows zip's game under Wine, beside the Linux build on the same X server: the zip
// holds what its read-me says, the program reports its version, its title is the Linux
// title pixel for pixel, Space leads to the story, the close box ends it with status 0, and
// a game it records checks on Linux. Unzipped into a folder named in other scripts, it
// starts, records and replays there; started without a console, it answers in a box. With
// the screen's scale at 150 %, its windows keep whole factors of the real pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog/input_dialog.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

namespace fs = std::filesystem;

const std::string kCaption = "ZANDORAX Ver1.02";
// The unzipped folder's path holds a blank on purpose.
const fs::path kFolder = ZX_WINDOWS_FOLDER;
// A blank, Cyrillic and Japanese in the folder's name.
const fs::path kUnicodeFolder = ZX_WINDOWS_UNICODE_FOLDER;

// Wine reads the Unix side's names (the command line, the folders) in the locale's encoding;
// a player's desktop has a UTF-8 one.
std::vector<std::string> WineEnv() {
    return {std::string("WINEPREFIX=") + ZX_WINEPREFIX, "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml=", "LC_ALL=C.UTF-8"};
}

// A path as a Windows player writes it: Wine's Z: drive is the Unix root.
std::string WindowsPath(const fs::path& path) {
    std::string out = "Z:" + path.string();
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::vector<std::string> WindowsGame(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ZX_WINE, (kFolder / "zandorax.exe").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> LinuxGame(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ZX_GAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture&) const = default;
    // Rows [top, bottom) of the picture.
    std::vector<uint32_t> Rows(int top, int bottom) const {
        if (width <= 0 || bottom > height) return {};
        return {pixels.begin() + ptrdiff_t(top) * width, pixels.begin() + ptrdiff_t(bottom) * width};
    }
};

// One game, Linux's or Windows's, run at scale 1 from outside.
struct Game {
    X11Driver::Display x;
    X11Driver::Child child;
    Window window = 0;

    Game(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        if (!x.ok() || !child.Start(argv, env)) return;
        // Wine's first start in a fresh prefix takes a while on a busy machine.
        window = x.Find(kCaption, 120000);
    }
    Picture GrabOnce() {
        Picture p;
        p.pixels = x.Grab(window, p.width, p.height);
        return p;
    }
    // The picture once it holds still.
    Picture Grab() {
        Picture p = GrabOnce(), again;
        for (int tries = 0; tries < 40; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            again = GrabOnce();
            if (again == p) break;
            p = again;
        }
        return p;
    }
    void Key(const std::string& key) {
        x.Focus(window);
        X11Driver::Run("xdotool key --window " + std::to_string(window) + " " + key + " 2>/dev/null");
    }
    // Waits until rows [top, bottom) look like want; true when they did.
    bool AwaitRows(int top, int bottom, const std::vector<uint32_t>& want, int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            if (GrabOnce().Rows(top, bottom) == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Closes it as the window manager's close box does; the exit status, -1 if it hangs.
    int Close() {
        x.RequestClose(window);
        const auto status = child.WaitExit(30000);
        return status ? *status : -1;
    }
};

bool AnyLit(const std::vector<uint32_t>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
}

// What a command prints and its status (through sh, for the environment and the output).
std::pair<std::string, int> Capture(const std::string& command) {
    const std::string out = X11Driver::Run(command + "; echo \"status $?\"");
    const size_t at = out.rfind("status ");
    if (at == std::string::npos) return {out, -1};
    return {out.substr(0, at), std::atoi(out.c_str() + at + 7)};
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string WineCommand(const std::string& exe, const std::string& args) {
    std::string env;
    for (const auto& e : WineEnv()) env += e + " ";
    return "env " + env + Quoted(ZX_WINE) + " " + Quoted(exe) + " " + args;
}

TEST(WindowsZipTest, HoldsExactlyWhatItsReadMeSays) {
    // The names the read-me's list gives, one folder level deep.
    std::ifstream readme(kFolder / "README.txt");
    ASSERT_TRUE(readme) << "no README.txt in " << kFolder;
    std::set<std::string> listed;
    std::string line;
    bool inList = false;
    while (std::getline(readme, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("What the folder holds", 0) == 0) {
            inList = true;
        } else if (inList && line.empty() && !listed.empty()) {
            break;
        } else if (inList && line.size() > 2 && line.substr(0, 2) == "  " && line[2] != ' ') {
            std::string name = line.substr(2, line.find(' ', 2) - 2);
            std::replace(name.begin(), name.end(), '\\', '/');
            listed.insert(name);
        }
    }
    EXPECT_EQ(listed, (std::set<std::string>{"zandorax.exe", "data/", "LICENSE.txt", "README.txt"}));

    // The zip's entries: that folder under the zip's own name, and in data/ exactly the
    // desktop build's backdrops, tunes and effects.
    const std::string zipName = fs::path(ZX_WINDOWS_ZIP).stem().string();
    std::istringstream entries(X11Driver::Run("unzip -Z1 " + Quoted(ZX_WINDOWS_ZIP)));
    std::set<std::string> top, data;
    while (std::getline(entries, line)) {
        ASSERT_EQ(line.rfind(zipName + "/", 0), 0u) << line << " is not in the folder " << zipName;
        const std::string rest = line.substr(zipName.size() + 1);
        if (rest.empty()) continue;
        const size_t slash = rest.find('/');
        top.insert(slash == std::string::npos ? rest : rest.substr(0, slash + 1));
        if (rest.rfind("data/", 0) == 0 && rest.size() > 5) data.insert(rest.substr(5));
    }
    EXPECT_EQ(top, listed);
    std::set<std::string> built;
    for (const auto& e : fs::directory_iterator(fs::path(ZX_BUILD_DIR) / "data")) {
        const std::string ext = e.path().extension().string();
        if (ext == ".jpg" || ext == ".mid" || ext == ".ogg" || ext == ".wav") built.insert(e.path().filename().string());
    }
    EXPECT_EQ(data, built);
    EXPECT_EQ(data.size(), 21u);
}

TEST(WindowsZipTest, ReportsItsVersionAndHelp) {
    const auto [version, status] = Capture(WineCommand((kFolder / "zandorax.exe").string(), "--version"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version, "zandorax 1.02\n");
    const auto [help, helpStatus] = Capture(WineCommand((kFolder / "zandorax.exe").string(), "--help"));
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("--scale"), std::string::npos) << help;
    const auto [complaint, badStatus] = Capture(WineCommand((kFolder / "zandorax.exe").string(), "--scale 99 2>&1"));
    EXPECT_EQ(badStatus, 2) << complaint;
}

// The story's first line, where the Linux build draws it.
constexpr int kStoryTop = 55, kStoryBottom = 85;

TEST(WindowsGameTest, DrawsTheLinuxTitleThenTheStoryAndClosesCleanly) {
    // The Linux build first, alone on the screen (both windows have the same caption).
    Picture linuxTitle;
    std::vector<uint32_t> linuxStory;
    {
        Game g(LinuxGame({"--scale", "1"}), {});
        ASSERT_NE(g.window, 0u) << "the Linux game shows no window";
        linuxTitle = g.Grab();
        g.Key("space");
        for (int waited = 0; waited < 20000 && !AnyLit(linuxStory); waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const Picture p = g.GrabOnce();
            if (AnyLit(p.Rows(kStoryTop, kStoryBottom)) && p.Rows(0, kStoryTop) != linuxTitle.Rows(0, kStoryTop)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                linuxStory = g.GrabOnce().Rows(kStoryTop, kStoryBottom);
            }
        }
        EXPECT_EQ(g.Close(), 0);
    }
    ASSERT_EQ(linuxTitle.width, 256);
    ASSERT_TRUE(AnyLit(linuxStory)) << "the Linux game showed no story";

    // Started from another folder: the game finds data/ beside itself.
    const fs::path elsewhere = fs::temp_directory_path();
    fs::current_path(elsewhere);
    Game g(WindowsGame({"--scale", "1"}), WineEnv());
    ASSERT_NE(g.window, 0u) << "the Windows game shows no window: " << g.child.Stderr();
    const Picture title = g.Grab();
    ASSERT_EQ(title.width, 256);
    ASSERT_EQ(title.height, 384);
    size_t differ = 0;
    for (size_t i = 0; i < title.pixels.size(); ++i) differ += title.pixels[i] != linuxTitle.pixels[i];
    EXPECT_EQ(differ, 0u) << "pixels of the title differ from the Linux build's";

    g.Key("space");
    EXPECT_TRUE(g.AwaitRows(kStoryTop, kStoryBottom, linuxStory, 30000))
        << "the story's first line never showed as on Linux";
    EXPECT_EQ(g.Close(), 0) << g.child.Stderr();
}

TEST(WindowsGameTest, AGameRecordedOnWindowsChecksOnLinux) {
    ScratchDir scratch("zandorax-windows-record");
    const std::string record = scratch / "played on windows.zxr";
    {
        Game g(WindowsGame({"--scale", "1", "--record", record}), WineEnv());
        ASSERT_NE(g.window, 0u) << "the Windows game shows no window: " << g.child.Stderr();
        g.Grab();
        // Through the story into the first fight (its backdrop lights most of the picture),
        // then moving and firing for a while; then the close box.
        g.Key("space");
        bool fighting = false;
        for (int waited = 0; waited < 60000 && !fighting; waited += 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const Picture p = g.GrabOnce();
            const auto lit = std::count_if(p.pixels.begin(), p.pixels.end(), [](uint32_t c) { return (c & 0xFFFFFF) != 0; });
            fighting = !p.pixels.empty() && size_t(lit) * 2 > p.pixels.size();
        }
        ASSERT_TRUE(fighting) << "the first fight never showed";
        // "READY" and "READY GO!" hold three and a half seconds before play.
        std::this_thread::sleep_for(std::chrono::milliseconds(4500));
        for (int i = 0; i < 6; ++i) {
            g.Key("Left");
            g.Key("space");
            g.Key("Right");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        EXPECT_EQ(g.Close(), 0) << g.child.Stderr();
    }
    // The recording reached play: it holds frames of the fight, not only the title.
    std::ifstream in(record);
    std::string line;
    int frames = 0;
    while (std::getline(in, line))
        if (line.rfind("frames ", 0) == 0) frames = std::atoi(line.c_str() + 7);
    EXPECT_GT(frames, 0) << "the game recorded on Windows never reached the fight";
    const auto [report, status] = Capture(Quoted(ZX_SIM_EXE) + " --replay " + Quoted(record) + " 2>&1");
    EXPECT_EQ(status, 0) << report;
}

// Windows ends a session once the windows have answered its end: the game ends first, its
// replay written whole in place of the earlier one. Wine's wineboot ends the session alike.
TEST(WindowsGameTest, AtTheSessionsEndTheReplayIsWrittenWhole) {
    ScratchDir scratch("zandorax-windows-session");
    const fs::path record = scratch.path() / "session.zxr";
    const std::string earlier = "an earlier recording\n";
    std::ofstream(record, std::ios::binary) << earlier;
    {
        Game g(WindowsGame({"--scale", "1", "--record", record.string()}), WineEnv());
        ASSERT_NE(g.window, 0u) << "the Windows game shows no window: " << g.child.Stderr();
        g.Grab();
        g.Key("space");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        std::string env;
        for (const auto& e : WineEnv()) env += e + " ";
        X11Driver::Run("env " + env + "wineboot --end-session >/dev/null 2>&1");
        EXPECT_TRUE(g.child.WaitExit(30000).has_value()) << "the game outlived the session";
    }
    EXPECT_NE(fs::file_size(record), earlier.size()) << "no replay took the earlier one's place";
    for (const auto& e : fs::directory_iterator(scratch.path()))
        EXPECT_EQ(e.path().filename(), "session.zxr") << "left behind: " << e.path();
    const auto [report, status] = Capture(Quoted(ZX_SIM_EXE) + " --replay " + Quoted(record.string()) + " 2>&1");
    EXPECT_EQ(status, 0) << report;
}

TEST(WindowsGameTest, ClosingTheConsoleItWasStartedFromLeavesItPlaying) {
    ScratchDir scratch("zandorax-windows-console");
    const fs::path record = scratch.path() / "console.zxr";
    const std::string earlier = "an earlier recording\n";
    std::ofstream(record, std::ios::binary) << earlier;
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    // As a player types it into a console window of its own (the folder's name has a blank,
    // which cmd would need quoted: it starts there instead).
    std::string command = "cd " + Quoted(kFolder.string()) + " && exec env";
    for (const auto& e : WineEnv()) command += " " + e;
    command +=
        " " + Quoted(ZX_WINE) + " cmd /c start cmd /k zandorax.exe --scale 1 --record " + Quoted(WindowsPath(record));
    X11Driver::Child starter;
    ASSERT_TRUE(starter.Start({"/bin/sh", "-c", command}));
    const std::string consoleCaption = "C:\\windows\\system32\\cmd.exe";
    const Window game = x.Find(kCaption, 120000);
    const Window console = x.Find(consoleCaption, 30000);
    ASSERT_NE(game, 0u) << "no game window: " << starter.Stderr();
    ASSERT_NE(console, 0u) << "no console window";
    // Neither is a child of this test: what a failed check leaves is ended by its window.
    const int gamePid =
        std::atoi(X11Driver::Run("xdotool getwindowpid " + std::to_string(game) + " 2>/dev/null").c_str());
    const std::shared_ptr<void> endWhatIsLeft(nullptr, [&](void*) {
        if (x.Find(kCaption, 0) && gamePid > 0) kill(gamePid, SIGKILL);
        if (x.Find(consoleCaption, 0)) x.RequestClose(console);
    });
    x.Focus(game);
    X11Driver::Run("xdotool key --window " + std::to_string(game) + " space 2>/dev/null");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    x.RequestClose(console);
    for (int waited = 0; waited < 20000 && x.Find(consoleCaption, 0); waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(x.Find(consoleCaption, 0), 0u) << "the console did not close";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(x.Find(kCaption, 0), game) << "the game ended with the console";
    // Closed by its own close box, it writes its replay in place of the earlier one.
    x.RequestClose(game);
    bool written = false;
    for (int waited = 0; waited < 30000 && !written; waited += 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        written = !x.Find(kCaption, 0) && fs::file_size(record) != earlier.size() &&
                  std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()) == 1;
    }
    std::string left;
    for (const auto& e : fs::directory_iterator(scratch.path())) left += " " + e.path().filename().string();
    ASSERT_TRUE(written) << "no replay took the earlier one's place; the window "
                         << (x.Find(kCaption, 0) ? "is still there" : "closed") << "; in its folder:" << left;
    const auto [report, status] = Capture(Quoted(ZX_SIM_EXE) + " --replay " + Quoted(record.string()) + " 2>&1");
    EXPECT_EQ(status, 0) << report;
}

TEST(WindowsUnicodeFolderTest, StartsRecordsAndReplaysThere) {
    // Started by its Windows path, from the folder (as a shortcut starts it), recording into it.
    fs::current_path(kUnicodeFolder);
    const fs::path record = kUnicodeFolder / "партия ゲーム.zxr";
    // An earlier recording of that name, which the new one replaces once it is whole.
    const std::string earlier = "an earlier recording\n";
    std::ofstream(record, std::ios::binary) << earlier;
    {
        Game g({ZX_WINE, WindowsPath(kUnicodeFolder / "zandorax.exe"), "--scale", "1", "--record", WindowsPath(record)},
               WineEnv());
        ASSERT_NE(g.window, 0u) << "the game shows no window from " << kUnicodeFolder << ": " << g.child.Stderr();
        const Picture title = g.Grab();
        EXPECT_TRUE(AnyLit(title.Rows(0, title.height))) << "no title: the data folder was not found";
        g.Key("space");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(g.Close(), 0) << g.child.Stderr();
    }
    ASSERT_TRUE(fs::is_regular_file(record)) << "no replay written in " << kUnicodeFolder;
    EXPECT_NE(fs::file_size(record), earlier.size()) << "the earlier file was not replaced";
    for (const auto& e : fs::directory_iterator(kUnicodeFolder))
        EXPECT_EQ(e.path().filename().string().find(".recording-"), std::string::npos) << "left behind: " << e.path();
    const auto [onLinux, linuxStatus] = Capture(Quoted(ZX_SIM_EXE) + " --replay " + Quoted(record) + " 2>&1");
    EXPECT_EQ(linuxStatus, 0) << onLinux;
    const auto [onWindows, windowsStatus] =
        Capture("LC_ALL=C.UTF-8 " + WineCommand(ZX_WINDOWS_SIM, "--replay " + Quoted(WindowsPath(record)) + " 2>&1"));
    EXPECT_EQ(windowsStatus, 0) << onWindows;

    // A replay recorded on Linux, copied there, plays in the window to its end and matches.
    const fs::path copied = kUnicodeFolder / "с Linux リプレイ.zxr";
    fs::copy_file(ZX_SHORT_REPLAY, copied, fs::copy_options::overwrite_existing);
    X11Driver::Child replay;
    ASSERT_TRUE(replay.Start(
        {ZX_WINE, WindowsPath(kUnicodeFolder / "zandorax.exe"), "--scale", "1", "--replay", WindowsPath(copied)},
        WineEnv()));
    EXPECT_EQ(replay.WaitExit(180000), std::optional<int>(0)) << replay.Stderr();
}

// Windows takes these names for its devices in any folder, in any case, with any extension:
// a replay is never written to one (thrown away, or sent to a port) nor read from one.
TEST(WindowsZipTest, DeviceNamesAreRefusedAsReplayFiles) {
    const std::string folder = WindowsPath(kFolder);
    const std::string names[] = {
        "NUL",      "nul.zxr",  "CON",    "COM1",           "com1.txt",           "AUX",        "PRN", "LPT1",
        "Lpt9.zxr", "CON .zxr", "Z:COM3", folder + "\\NUL", folder + "\\aux.zxr", "\\\\.\\COM1"};
    for (const std::string& name : names) {
        for (const char* option : {"--record", "--replay"}) {
            const auto [out, status] =
                Capture(WineCommand((kFolder / "zandorax.exe").string(), option + (" " + Quoted(name)) + " 2>&1"));
            EXPECT_EQ(status, 2) << option << " " << name << ": " << out;
            EXPECT_NE(out.find("'" + name + "': it is not a regular file"), std::string::npos)
                << option << " " << name << ": " << out;
        }
    }
    // The simulator reads through the same door.
    const auto [out, status] =
        Capture(WineCommand(ZX_WINDOWS_SIM, "--replay " + Quoted(folder + "\\con.zxr") + " 2>&1"));
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("it is not a regular file"), std::string::npos) << out;
}

TEST(WindowsUnicodeFolderTest, WithoutAConsoleAnUnusableReplayIsSaidInABox) {
    // No standard handles and no console to attach to, as after a double-click: the message
    // shows in a box, and closing the box ends the program with the replay's status.
    const fs::path missing = kUnicodeFolder / "нет такой.zxr";
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child child;
    // Started as Explorer starts it (a double-click goes through the shell the same way).
    std::vector<std::string> argv{ZX_WINE,
                                  "start",
                                  "/wait",
                                  "/unix",
                                  (kUnicodeFolder / "zandorax.exe").string(),
                                  "--replay",
                                  WindowsPath(missing)};
    ASSERT_TRUE(child.Start(argv, WineEnv()));
    const Window box = x.Find("ZANDORAX", 60000);
    ASSERT_NE(box, 0u) << "no message box";
    x.RequestClose(box);
    EXPECT_EQ(child.WaitExit(30000), std::optional<int>(2));
}

// The prefix prepare.sh made with the screen's scale at 150 % (LogPixels 144).
std::vector<std::string> WineEnvAt150() {
    std::vector<std::string> env = WineEnv();
    env[0] += "-150";
    return env;
}

// Every factor x factor block of the picture one colour: pixels enlarged whole, never blurred.
bool Sharp(const Picture& p, int factor) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.pixels[size_t(y) * size_t(p.width) + size_t(x)] !=
                p.pixels[size_t(y - y % factor) * size_t(p.width) + size_t(x - x % factor)])
                return false;
    return true;
}

// The message box --help shows when started as Explorer starts the game: its client size.
std::pair<int, int> HelpBoxSize(const std::vector<std::string>& env) {
    X11Driver::Display x;
    X11Driver::Child child;
    if (!x.ok() ||
        !child.Start({ZX_WINE, "start", "/wait", "/unix", (kFolder / "zandorax.exe").string(), "--help"}, env))
        return {0, 0};
    const Window box = x.Find("ZANDORAX", 60000);
    if (!box) return {0, 0};
    const auto size = x.ClientSize(box);
    x.RequestClose(box);
    child.WaitExit(30000);
    return size;
}

// Wine does not stretch a program unaware of the scale as Windows does, so this guards what
// the program itself does at 150 %; the manifest's awareness is windows_resources' to check.
TEST(WindowsScaledScreenTest, At150PercentTheWindowsKeepWholeFactorsAndTheBoxFollowsTheScale) {
    X11Driver::Display screen;
    ASSERT_TRUE(screen.ok());
    const auto [screenW, screenH] = screen.ScreenSize();
    // --scale auto: the largest whole factor whose window and frame fit the real screen.
    int factor = 1;
    while ((factor + 1) * 256 + 16 <= screenW && (factor + 1) * 384 + 64 <= screenH) ++factor;
    {
        Game g(WindowsGame({"--scale", "auto"}), WineEnvAt150());
        ASSERT_NE(g.window, 0u) << g.child.Stderr();
        const Picture title = g.Grab();
        EXPECT_EQ(title.width, 256 * factor) << "on a screen of " << screenW << " x " << screenH;
        EXPECT_EQ(title.height, 384 * factor);
        EXPECT_TRUE(AnyLit(title.pixels));
        EXPECT_TRUE(Sharp(title, factor)) << "the title is not enlarged by whole pixels";

        // Shift+Left opens the area select, a window of its own at the picture's factor. A
        // press made while the window manager is still handing the window its focus is lost
        // (seen once in a loaded run), so it is pressed again until the select shows.
        Window dialog = 0;
        for (int tries = 0; tries < 3 && dialog == 0; ++tries) {
            g.Key("shift+Left");
            dialog = g.x.Find("AREA SELECT", 10000);
        }
        ASSERT_NE(dialog, 0u) << "no area select";
        namespace layout = dialog::DialogLayout;
        const std::pair<int, int> dialogSize{layout::kWidth * factor, layout::kHeight * factor};
        EXPECT_EQ(g.x.AwaitSize(dialog, dialogSize, 5000), dialogSize);
        Picture panel;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        panel.pixels = g.x.Grab(dialog, panel.width, panel.height);
        EXPECT_TRUE(AnyLit(panel.pixels));
        EXPECT_TRUE(Sharp(panel, factor)) << "the area select is not enlarged by whole pixels";
        g.x.RequestClose(dialog);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(g.Close(), 0) << g.child.Stderr();
    }

    // The message box is laid out for the screen's scale: half as large again as at 100 %.
    const auto [w150, h150] = HelpBoxSize(WineEnvAt150());
    const auto [w100, h100] = HelpBoxSize(WineEnv());
    ASSERT_GT(w100 * h100, 0) << "no box at 100 %";
    EXPECT_NEAR(double(h150) / h100, 1.5, 0.15) << w100 << " x " << h100 << " at 100 %, " << w150 << " x " << h150;
    EXPECT_NEAR(double(w150) / w100, 1.5, 0.15) << w100 << " x " << h100 << " at 100 %, " << w150 << " x " << h150;
}

}  // namespace
