// The real game's sound from outside: M turns it off and on again (heard through SDL's disk
// driver), --mute says so as the window opens, and a machine without a sound card gets one
// line about it, nothing from ALSA.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/version.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

namespace fs = std::filesystem;

const std::string kCaption = "ZANDORAX Ver" ZANDORAX_VERSION;

// The loudest 16-bit sample the driver wrote between two byte offsets of its file.
int Peak(const std::string& path, uintmax_t from, uintmax_t to) {
    std::ifstream in(path, std::ios::binary);
    from &= ~uintmax_t(3);
    in.seekg(std::streamoff(from));
    std::vector<int16_t> samples(size_t(to > from ? (to - from) / 2 : 0));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    samples.resize(size_t(in.gcount()) / 2);
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

uintmax_t Size(const std::string& path) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// What the driver writes during the next ms: its loudest sample.
int PeakOver(const std::string& path, int ms) {
    const uintmax_t from = Size(path);
    Sleep(ms);
    return Peak(path, from, Size(path));
}

TEST(GameSound, MTurnsMusicAndEffectsOffAndOnAgain) {
    const ScratchDir scratch("zandorax-sound-test");
    const std::string wave = scratch / "out.raw";
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    // A replay that goes straight to an area and its music.
    ASSERT_TRUE(game.Start({ZX_GAME_EXE, "--replay", std::string(ZX_SOURCE_DIR) + "/tests/replays/short.zxr"},
                           {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + wave}));
    const Window w = x.Find(kCaption + " - REPLAY 1x", 20000);
    ASSERT_NE(w, 0u) << game.Stderr();
    bool heard = false;
    for (int waited = 0; waited < 10000 && !heard; waited += 200) heard = PeakOver(wave, 200) > 1000;
    ASSERT_TRUE(heard) << "no music before M: " << game.Stderr();

    x.Focus(w);
    X11Driver::Run("xdotool key m");
    Sleep(300);
    EXPECT_EQ(PeakOver(wave, 700), 0) << "still sounding after M";
    X11Driver::Run("xdotool key m");
    Sleep(300);
    EXPECT_GT(PeakOver(wave, 700), 1000) << "the music did not come back";
    const auto status = game.WaitExit(30000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << game.Stderr();
}

TEST(GameSound, MuteAtTheStartShowsTheNoteAsABandAcrossThePicture) {
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({ZX_GAME_EXE, "--mute", "--scale", "1"}));
    const Window w = x.Find(kCaption, 20000);
    ASSERT_NE(w, 0u) << game.Stderr();
    // The note's blue from 8 pixels in on the left to 8 on the right, so it hides whatever
    // status line is under it whole ("TRIAL" and its number, however long).
    constexpr uint32_t kNoteBlue = 0x0A1240;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = x.Grab(w, width, height);
    ASSERT_EQ(width, 256);
    for (int px : {9, 128, 246}) EXPECT_EQ(pixels[size_t(10 * width + px)], kNoteBlue) << "at x " << px;
    // For three seconds: then the picture is the game's alone again.
    Sleep(3500);
    pixels = x.Grab(w, width, height);
    ASSERT_EQ(width, 256);
    EXPECT_NE(pixels[size_t(10 * width + 246)], kNoteBlue) << "the note stays";
    x.RequestClose(w);
    EXPECT_EQ(game.WaitExit(30000), std::optional<int>(0)) << game.Stderr();
}

TEST(GameSound, WithoutASoundCardOneLineAndNothingFromAlsa) {
    if (fs::exists("/dev/snd") && !fs::is_empty("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    // SDL chooses its driver as on a player's machine.
    ASSERT_TRUE(game.Start({ZX_GAME_EXE}, {"SDL_AUDIODRIVER"}));
    const Window w = x.Find(kCaption, 20000);
    ASSERT_NE(w, 0u) << game.Stderr();
    Sleep(300);
    x.RequestClose(w);
    const auto status = game.WaitExit(5000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    const std::string err = game.Stderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
