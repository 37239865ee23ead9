// The sound layer on SDL2_mixer's dummy driver, listened to through a post-mix probe:
// the music device's mode against what is heard, the BGM_Check loop, and the effects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "platform/sound/sdl_mixer/sdl_audio.h"
#include "platform/sound/synth/midi_synth.h"
#include "platform/sound/tune_rules.h"
#include "rules/world_state.h"
#include "testing/midi_fixture.h"
#include "testing/scratch_dir.h"
#include "tests/platform/sound/sdl_mixer/audio_probe.h"
#include "tools/assets/tune_render.h"

namespace {

using namespace M_Function;
using namespace scripted;
using namespace sound;
using TestSupport::Now;
using TestSupport::Probe;

constexpr int kLoud = 1000;  // a peak above this is a note or an effect, not a tail

bool Loud(int peak) { return peak > kLoud; }
bool Silent(int peak) { return peak == 0; }
// How soon a sound must be heard here: generous, since a loaded machine delays the first
// buffers by hundreds of milliseconds; scripts/bench measures the real latency.
constexpr int kHeardWithinMs = 1500;

// A 16-bit mono tone of the given length and amplitude.
void WriteTone(const std::string& path, int ms, int amplitude) {
    const int rate = 44100, frames = rate * ms / 1000;
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    for (int i = 0; i < frames; ++i) {
        put(uint16_t(int16_t(amplitude * std::sin(2 * M_PI * 440.0 * i / rate))), 2);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                std::streamsize(out.size()));
}

class AudioTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // Folders with blanks in their names, as a player's may be.
        scratch_ = std::make_unique<ScratchDir>("zandorax audio test");
        dir_ = scratch_->path().string() + "/";
        tune_ = dir_ + "short tune.mid";
        MidiFixture::WriteBytes(tune_, MidiFixture::ShortTune());
        // A note, 700 ms of rest, a note: a restart from the beginning is heard at once.
        MidiFixture::Track t;
        t.Event(0, {0xC0, 0}).Note(0, 60, 288).Note(672, 67, 288).End(192);
        gapTune_ = dir_ + "gap tune.mid";
        MidiFixture::WriteBytes(gapTune_, MidiFixture::File(0, 480, {t}));
        loudWave_ = dir_ + "loud.wav";
        softWave_ = dir_ + "soft.wav";
        shortWave_ = dir_ + "short.wav";
        WriteTone(loudWave_, 500, 12000);
        WriteTone(softWave_, 500, 4000);
        WriteTone(shortWave_, 100, 8000);
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio.Open()) << SDL_GetError();
        Mix_SetPostMix(&Probe::Listen, &probe);
        host.UseSound(&audio);
        UseHost(&host);
        Module1::EndingMusic = 0;
    }
    void TearDown() override {
        UseHost(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        audio.Shutdown();
        Module1::EndingMusic = 0;
    }
    std::string Mode() {
        std::string mode;
        return audio.MusicMode(mode) == kInvalidDeviceName ? "263" : mode;
    }
    // Polls the mode every 5 ms; the time it first reads `want`, or -1.
    double WaitForMode(const std::string& want, double timeoutMs) {
        const double giveUp = Now() + timeoutMs;
        while (Now() < giveUp) {
            if (Mode() == want) return Now();
            SDL_Delay(5);
        }
        return -1;
    }

    static std::unique_ptr<ScratchDir> scratch_;
    static std::string dir_, tune_, gapTune_, loudWave_, softWave_, shortWave_;
    SdlAudio audio;
    Probe probe;
    ScriptedHost host;  // hears the real sound
};
std::unique_ptr<ScratchDir> AudioTest::scratch_;
std::string AudioTest::dir_, AudioTest::tune_, AudioTest::gapTune_, AudioTest::loudWave_,
    AudioTest::softWave_, AudioTest::shortWave_;

// Plays the open short tune: heard, "stopped" when its length has passed, then
// silent. The margins allow for a busy machine; bench/ measures the real latency.
void PlayShortTuneThrough(AudioTest& t) {
    const double start = Now();
    t.audio.MusicPlayFromStart();
    EXPECT_EQ(t.Mode(), "playing");
    const double heard = t.probe.WaitFor(start, Loud, kHeardWithinMs);
    ASSERT_GE(heard, 0) << "the piece was never heard";

    const double stopped = t.WaitForMode("stopped", 3000);
    ASSERT_GE(stopped, 0) << "the piece never ended";
    // Judged by the piece's length, not by the synthesiser, which tells the end about two
    // seconds late; a loaded machine may hold the poll back for a few hundred milliseconds.
    EXPECT_GE(stopped - start, MidiFixture::kShortTuneMs);
    EXPECT_LT(stopped - start, MidiFixture::kShortTuneMs + 1000);
    EXPECT_GE(t.probe.WaitFor(stopped, Silent, 3000), 0) << "the end did not fall silent";
}

TEST_F(AudioTest, ModeTurnsStoppedWhenThePieceHasPlayedToItsEndAndNotBefore) {
    EXPECT_EQ(Mode(), "263");
    ASSERT_TRUE(audio.MusicOpen(tune_));
    EXPECT_EQ(Mode(), "stopped") << "opened, not yet played";
    PlayShortTuneThrough(*this);
}

TEST_F(AudioTest, NothingOpenAnswers263EvenAfterAFailedOpen) {
    const std::string garbage = dir_ + "garbage.mid";
    std::ofstream(garbage) << "MThd this is not music";
    // A real tune, but larger than the 512 KB a tune may be (behaviour.md [music-files]).
    MidiFixture::Track notes;
    for (int i = 0; i < 70000; ++i) notes.Note(1, 60, 1);
    const std::string large = dir_ + "large.mid";
    MidiFixture::WriteBytes(large, MidiFixture::File(0, 480, {notes.End()}));
    ASSERT_GT(std::filesystem::file_size(large), 512u << 10);
    for (const std::string& path : {dir_ + "missing.mid", garbage, large, dir_, std::string()}) {
        EXPECT_FALSE(audio.MusicOpen(path)) << path;
        EXPECT_EQ(Mode(), "263") << path;
        audio.MusicPlayFromStart();
        EXPECT_EQ(Mode(), "263") << path;
    }
    ASSERT_TRUE(audio.MusicOpen(tune_));
    audio.MusicClose();
    EXPECT_EQ(Mode(), "263");
}

TEST_F(AudioTest, TheTickRestartsAStoppedPieceButNotTheEndingNorNothing) {
    PlayMidi("");
    PlayMidi("");
    Module1::BGM_Check_Timer();  // nothing open: nothing happens
    EXPECT_EQ(Mode(), "263");

    PlayMidi(tune_);
    ASSERT_GE(WaitForMode("stopped", 3000), 0);
    Module1::EndingMusic = 1;
    Module1::BGM_Check_Timer();
    EXPECT_EQ(Mode(), "stopped") << "the ending's tune must not loop";

    Module1::EndingMusic = 0;
    const double restart = Now();
    Module1::BGM_Check_Timer();
    EXPECT_EQ(Mode(), "playing");
    ASSERT_GE(probe.WaitFor(restart, Loud, kHeardWithinMs), 0) << "the restarted piece was never heard";
    PlayMidi("");
    EXPECT_EQ(Mode(), "263");
}

TEST_F(AudioTest, PlayFromStartStartsAtTheBeginningAfterAStopMidway) {
    ASSERT_TRUE(audio.MusicOpen(gapTune_));
    audio.MusicPlayFromStart();
    SDL_Delay(600);  // in the rest between the two notes
    audio.MusicStop();
    EXPECT_EQ(Mode(), "stopped");
    ASSERT_GE(probe.WaitFor(Now(), [](int p) { return p < kLoud; }, 500), 0);
    const double restart = Now();
    audio.MusicPlayFromStart();
    // From the beginning: the first note, the rest, then the second note. Going on from
    // where it stopped would give the second note alone and then silence.
    const double first = probe.WaitFor(restart, Loud, kHeardWithinMs);
    ASSERT_GE(first, 0) << "the restarted piece was never heard";
    const double rest = probe.WaitFor(first, [](int p) { return p < kLoud; }, 1000);
    ASSERT_GE(rest, 0) << "the first note never ended";
    EXPECT_GE(probe.WaitFor(rest, Loud, 1500), 0) << "the piece went on from where it stopped";
}

TEST_F(AudioTest, ANewEffectCutsOffTheOneBefore) {
    audio.WavePlay(loudWave_, 1);
    const double loud = probe.WaitFor(Now(), [](int p) { return p > 10000; }, 500);
    ASSERT_GE(loud, 0) << "the first effect was never heard";
    const double second = Now();
    audio.WavePlay(softWave_, 1);
    const double soft = probe.WaitFor(second, [](int p) { return p > kLoud && p < 5000; }, 500);
    ASSERT_GE(soft, 0) << "the second effect was never heard";
    // From the first buffer of the second effect on, nothing of the first is heard.
    EXPECT_GE(probe.WaitFor(soft, Silent, 1000), 0);
    EXPECT_LT(probe.Peak(soft, Now()), 5000);
}

// The process's peak memory since the last reset, in MB.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
long PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}

// Anything but a short plain WAVE is refused before the mixer sees it: a MIDI file holding
// one note for an hour was decoded whole (gigabytes), an Ogg played. Each refusal says so
// once, costs no memory and no time, cuts off the effect before and stays silent.
TEST_F(AudioTest, AnEffectThatIsNotAShortPlainWaveIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    auto write = [](std::vector<uint8_t> bytes) {
        return [bytes](const std::string& path) { MidiFixture::WriteBytes(path, bytes); };
    };
    std::vector<uint8_t> ogg;
    ASSERT_TRUE(Tunes::RenderTune(MidiFixture::ShortTune(), MidiFixture::kShortTuneMs, kTunesSoundFont, ogg));
    std::vector<uint8_t> hourNote;
    for (const char* hex = "4d546864000000060000000100604d54726b0000001100c00000903c40aa9800803c0000ff2f00"; *hex; hex += 2)
        hourNote.push_back(uint8_t(std::stoi(std::string(hex, 2), nullptr, 16)));
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "No such file"},
        {"broken", write({'R', 'I', 'F', 'F', '.', '.', '.', '.', 'W', 'A', 'V', 'E', 'n', 'o', 'p', 'e'}), "damaged"},
        {"hour-long MIDI", write(hourNote), "not a RIFF/WAVE sound"},
        {"Ogg", write(ogg), "not a RIFF/WAVE sound"},
        {"six seconds", [](const std::string& path) { WriteTone(path, 6000, 8000); }, "too long for an effect"},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + c.name + ".wav";
        c.make(path);
        audio.WavePlay(loudWave_, 0);
        ResetPeakMemory();
        const long before = PeakMemoryMb();
        const double start = Now();
        ::testing::internal::CaptureStderr();
        audio.WavePlay(path, -1);
        audio.WavePlay(path, -1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_LT(Now() - start, 1000);
        EXPECT_LT(PeakMemoryMb() - before, 20);
        EXPECT_EQ(Mix_Playing(-1), 0);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
    const double from = Now();
    SDL_Delay(150);
    EXPECT_EQ(probe.Peak(from + 50, Now()), 0);
    audio.WavePlay(shortWave_, 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "a good effect after them did not play";
}

TEST_F(AudioTest, ModeZeroLoopsUntilTheNextEffect) {
    const double start = Now();
    audio.WavePlay(shortWave_, 0);
    SDL_Delay(450);  // more than four times its length
    EXPECT_TRUE(Loud(probe.Peak(start + 350, Now()))) << "the loop did not go on";
    audio.WavePlay(shortWave_, 1);
    const double once = Now();
    EXPECT_GE(probe.WaitFor(once + 150, Silent, 1000), 0) << "the loop outlived the next effect";
}

TEST_F(AudioTest, ModeBelowZeroReturnsWhenTheEffectHasEnded) {
    const double start = Now();
    audio.WavePlay(softWave_, -1);
    EXPECT_GE(Now() - start, 450);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(Loud(probe.Peak(start, Now())));
}

// A tune with a render beside it (made as the asset builder makes them) and one without.
class RenderTest : public AudioTest {
protected:
    static void SetUpTestSuite() {
        AudioTest::SetUpTestSuite();
        rendered_ = dir_ + "rendered tune.mid";
        MidiFixture::WriteBytes(rendered_, MidiFixture::ShortTune());
        std::vector<uint8_t> ogg;
        ASSERT_TRUE(Tunes::RenderTune(MidiFixture::ShortTune(), MidiFixture::kShortTuneMs,
                                      kTunesSoundFont, ogg));
        MidiFixture::WriteBytes(RenderPathOf(rendered_), ogg);
    }
    void TearDown() override {
        AudioTest::TearDown();
        unsetenv("SDL_SOUNDFONTS");
    }
    static std::string rendered_;
};
std::string RenderTest::rendered_;

TEST(RenderPathTest, TheRenderLiesBesideTheMidiFileUnderItsName) {
    EXPECT_EQ(RenderPathOf("/a b/data/bgm1.mid"), "/a b/data/bgm1.ogg");
    EXPECT_EQ(RenderPathOf("x/TUNE.MID"), "x/TUNE.ogg");
    EXPECT_EQ(RenderPathOf("x/tune.wav"), "");
    EXPECT_EQ(RenderPathOf("x/.mid"), "");
    EXPECT_EQ(RenderPathOf(".mid"), "");
}

// Which source plays: the render unless the player names a soundfont that loads.
TEST_F(RenderTest, TheRenderPlaysUnlessThePlayerNamesASoundfont) {
    struct Case {
        const char* soundFonts;  // SDL_SOUNDFONTS, or null
        bool withRender;
        bool fromRender;
    };
    for (const Case& c : {Case{nullptr, true, true}, Case{nullptr, false, false},
                          Case{kTunesSoundFont, true, false}, Case{"/nonexistent/none.sf2", true, true}}) {
        SCOPED_TRACE(std::string(c.soundFonts ? c.soundFonts : "no SDL_SOUNDFONTS") +
                     (c.withRender ? ", with a render" : ", without"));
        audio.Shutdown();
        if (c.soundFonts) setenv("SDL_SOUNDFONTS", c.soundFonts, 1);
        else unsetenv("SDL_SOUNDFONTS");
        ASSERT_TRUE(audio.Open());
        ASSERT_TRUE(audio.MusicOpen(c.withRender ? rendered_ : tune_));
        EXPECT_EQ(audio.MusicFromRender(), c.fromRender);
        PlayShortTuneThrough(*this);  // the same start and end, whichever source plays
    }
}

TEST_F(RenderTest, TheTickLoopsARenderFromItsBeginning) {
    PlayMidi(rendered_);
    ASSERT_TRUE(audio.MusicFromRender());
    ASSERT_GE(WaitForMode("stopped", 3000), 0);
    const double restart = Now();
    Module1::BGM_Check_Timer();
    EXPECT_EQ(Mode(), "playing");
    ASSERT_GE(probe.WaitFor(restart, Loud, kHeardWithinMs), 0) << "the restarted render was never heard";
}

// Silence closes the device; the next tune or effect opens it again and is heard at once.
TEST_F(RenderTest, TheQuietDeviceClosesAndTheNextSoundOpensIt) {
    EXPECT_FALSE(audio.CloseIfQuietFor(1000)) << "quiet for less than a second";
    EXPECT_TRUE(audio.CloseIfQuietFor(0));
    EXPECT_FALSE(audio.DeviceOpen());
    for (int round = 0; round < 2; ++round) {
        const double start = Now();
        if (round == 0) PlayMidi(rendered_);
        else audio.WavePlay(shortWave_, 1);
        EXPECT_TRUE(audio.DeviceOpen());
        ASSERT_GE(probe.WaitFor(start, Loud, kHeardWithinMs), 0) << "round " << round << ": never heard";
        EXPECT_FALSE(audio.CloseIfQuietFor(0)) << "round " << round << ": it still sounds";
        PlayMidi("");
        SDL_Delay(300);  // the effect has ended too
        EXPECT_TRUE(audio.CloseIfQuietFor(0)) << "round " << round;
        EXPECT_FALSE(audio.DeviceOpen());
    }
}

// A soundfont far louder than ours is turned down by the limiter, never clipped.
TEST_F(RenderTest, LiveSynthesisNeverClips) {
    MidiFixture::Track t;
    for (uint8_t ch = 0; ch < 8; ++ch) t.Event(0, {uint8_t(0xC0 | ch), 30}).Event(0, {uint8_t(0xB0 | ch), 7, 127});
    for (uint8_t ch = 0; ch < 8; ++ch) {
        for (uint8_t key : {40, 47, 52, 55, 59, 64}) t.Event(0, {uint8_t(0x90 | ch), uint8_t(key + ch), 127});
    }
    t.Event(960, {0xFF, 0x2F, 0x00});
    const std::string loud = dir_ + "loud tune.mid";
    MidiFixture::WriteBytes(loud, MidiFixture::File(0, 480, {t}));
    ASSERT_TRUE(audio.MusicOpen(loud));
    const double start = Now();
    audio.MusicPlayFromStart();
    ASSERT_GE(WaitForMode("stopped", 3000), 0);
    const int peak = probe.Peak(start, Now());
    EXPECT_GT(peak, 20000) << "not loud enough to show the limiter";
    EXPECT_LE(peak, int(0.9 * 32767) + 1);
}

// Without a device or a soundfont nothing sounds and nothing fails.
void ExpectNoMusic(SdlAudio& audio) {
    const ScratchDir scratch("zandorax silent test");
    const std::string tune = scratch / "silent test.mid";
    MidiFixture::WriteBytes(tune, MidiFixture::ShortTune());
    EXPECT_FALSE(audio.MusicOpen(tune));
    audio.MusicPlayFromStart();
    std::string mode;
    EXPECT_EQ(audio.MusicMode(mode), kInvalidDeviceName);
}

TEST(AudioSilentTest, WithoutASoundfontMusicIsSilentAndEffectsStillPlay) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_SOUNDFONTS", "/nonexistent/none.sf2", 1);
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    unsetenv("SDL_SOUNDFONTS");
    ExpectNoMusic(audio);
    const ScratchDir scratch("zandorax silent test");
    const std::string wave = scratch / "silent test.wav";
    WriteTone(wave, 100, 8000);
    audio.WavePlay(wave, 1);
    EXPECT_EQ(Mix_Playing(0), 1);
}

TEST(AudioSilentTest, WithoutADeviceEveryCallDoesNothing) {
    setenv("SDL_AUDIODRIVER", "no such driver", 1);
    SdlAudio audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.IsOpen());
    ExpectNoMusic(audio);
    const ScratchDir scratch("zandorax silent test");
    const std::string wave = scratch / "silent test.wav";
    WriteTone(wave, 100, 8000);
    audio.WavePlay(wave, -1);
    audio.Shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
