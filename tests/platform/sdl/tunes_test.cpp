// The tunes and effects of the build's data folder, as the game hears them: every tune
// loads in the mixer and plays through the game's synthesiser for as long as its source
// says, without gaps or clipping, and so does its render; every effect loads and has its
// length.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sound/synth/midi_length.h"
#include "platform/sound/synth/midi_synth.h"
#include "tools/assets/tune_render.h"
#include "tools/assets/tunes_notation.cpp"  // the builder's parser: the intended lengths

namespace {

constexpr int kRate = 44100;
const std::string kData = ZX_BUILD_DIR "/data/";

class DataSoundTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

struct TuneCase {
    const char* name;
    double minSeconds, maxSeconds;
};
void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.name; }

class TunesTest : public DataSoundTest, public testing::WithParamInterface<TuneCase> {};

// What 10 ms blocks of a piece show.
struct Shape {
    double firstSound = -1, lastSound = -1;  // seconds
    double longestGap = 0;                   // seconds of silence between the two
    float peak = 0;
};

Shape ShapeOf(const std::vector<float>& stereo) {
    constexpr size_t kBlock = 2 * kRate / 100;
    constexpr float kQuiet = 0.003f;  // about -50 dB
    Shape shape;
    long first = -1, last = -1, gap = 0;
    for (size_t at = 0; at < stereo.size(); at += kBlock) {
        float peak = 0;
        for (size_t i = at; i < std::min(stereo.size(), at + kBlock); ++i) peak = std::max(peak, std::abs(stereo[i]));
        shape.peak = std::max(shape.peak, peak);
        if (peak < kQuiet) continue;
        const long b = long(at / kBlock);
        if (first < 0) first = b;
        if (last >= 0) gap = std::max(gap, b - last - 1);
        last = b;
    }
    shape.firstSound = first / 100.0;
    shape.lastSound = last / 100.0;
    shape.longestGap = gap / 100.0;
    return shape;
}

// The piece through the game's synthesiser with the tunes' own soundfont, whatever other
// soundfonts the machine has, for its length and three seconds more.
std::vector<float> Synthesise(const std::vector<uint8_t>& smf, double seconds) {
    sound::MidiSynth synth;
    std::vector<float> out;
    if (!synth.Start(kRate, {sound::kTunesSoundFont}) || !synth.WaitReady() || !synth.Prepare(smf) ||
        !synth.Play(smf)) {
        ADD_FAILURE() << "the synthesiser cannot play the tune";
        return out;
    }
    out.resize(2 * size_t(std::lround((seconds + 3.0) * kRate)));
    for (size_t at = 0; at < out.size(); at += 2 * 512) {
        synth.Render(out.data() + at, int(std::min<size_t>(512, (out.size() - at) / 2)));
    }
    return out;
}

void ExpectTuneShape(const Shape& s, double intended, double latestEnd) {
    EXPECT_LT(s.firstSound, 0.05);
    EXPECT_GT(s.lastSound, intended - 0.5) << "the tune falls silent before its end";
    EXPECT_LT(s.lastSound, latestEnd) << "the tune sounds on long after its end";
    EXPECT_LT(s.longestGap, 0.3);
    EXPECT_GT(s.peak, 0.2f);
}

TEST_P(TunesTest, PlaysItsWholeLengthWithoutGapsOrClipping) {
    const std::string name = GetParam().name;
    const std::string path = kData + name + ".mid";

    Mix_Music* music = Mix_LoadMUS(path.c_str());
    EXPECT_NE(music, nullptr) << Mix_GetError();
    if (music) Mix_FreeMusic(music);

    std::ifstream in(ZX_SOURCE_DIR "/tools/assets/tunes/" + name + ".txt");
    std::stringstream source;
    source << in.rdbuf();
    const double intended = Tunes::TuneSeconds(Tunes::ParseTune(source.str(), name));
    EXPECT_GE(intended, GetParam().minSeconds);
    EXPECT_LE(intended, GetParam().maxSeconds);

    std::vector<uint8_t> smf;
    double ms = 0;
    ASSERT_TRUE(sound::LoadMidiFile(path, smf, ms));
    EXPECT_NEAR(ms / 1000, intended, 0.01) << "the file's tempo map differs from its source";

    const Shape live = ShapeOf(Synthesise(smf, intended));
    ExpectTuneShape(live, intended, intended + 2.5);
    EXPECT_LT(live.peak, 0.9f);
}

// The render the game plays: as long as the piece, never past the ceiling, and what the
// synthesiser plays, at the level it plays it (lowered only where it would pass the ceiling).
TEST_P(TunesTest, RenderIsThePieceAtItsLengthUnderTheCeiling) {
    const std::string name = GetParam().name;
    std::vector<uint8_t> smf;
    double ms = 0;
    ASSERT_TRUE(sound::LoadMidiFile(kData + name + ".mid", smf, ms));
    std::ifstream in(kData + name + ".ogg", std::ios::binary);
    const std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> rendered;
    int rate = 0;
    ASSERT_TRUE(Tunes::DecodeOgg(ogg, rendered, rate)) << "no render beside " << name << ".mid";
    EXPECT_EQ(rate, kRate);
    EXPECT_NEAR(double(rendered.size() / 2) / rate, ms / 1000, 0.002);

    const Shape render = ShapeOf(rendered);
    ExpectTuneShape(render, ms / 1000, ms / 1000);
    EXPECT_LE(render.peak, Tunes::kRenderCeiling);

    // The synthesiser's own sound at its own level, lowered only as far as the ceiling asks
    // (a shade further where coding lifts a peak past it), and second by second the same.
    const std::vector<float> live = Synthesise(smf, ms / 1000);
    const size_t whole = std::min(rendered.size(), live.size());
    double all = 0, allLive = 0;
    float livePeak = 0;
    for (size_t i = 0; i < whole; ++i) {
        all += double(rendered[i]) * rendered[i];
        allLive += double(live[i]) * live[i];
        livePeak = std::max(livePeak, std::abs(live[i]));
    }
    ASSERT_GT(all, 0) << name << ": the render is silent";
    const float gain = float(std::sqrt(all / allLive));
    const float expected = std::min(1.0f, Tunes::kRenderCeiling / livePeak);
    EXPECT_LE(gain, expected * 1.01f) << name;
    EXPECT_GE(gain, expected * 0.96f) << name;
    for (size_t second = 0; second + 1 < size_t(ms / 1000); ++second) {
        double a = 0, b = 0;
        for (size_t i = second * 2 * kRate; i < (second + 1) * 2 * kRate; ++i) {
            a += double(rendered[i]) * rendered[i];
            b += double(live[i] * gain) * (live[i] * gain);
        }
        EXPECT_NEAR(std::sqrt(a / b), 1.0, 0.03) << name << " at " << second << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Data, TunesTest,
                         testing::Values(TuneCase{"bgm1", 45, 90}, TuneCase{"bgm2", 45, 90},
                                         TuneCase{"bgm3", 45, 90}, TuneCase{"bgm4", 45, 90},
                                         TuneCase{"bgm5", 45, 90}, TuneCase{"bgm7", 45, 90},
                                         TuneCase{"bgm6", 35, 50}));

struct EffectCase {
    const char* name;
    double minSeconds, maxSeconds;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class EffectsTest : public DataSoundTest, public testing::WithParamInterface<EffectCase> {};

// The left channel of an effect as the mixer decodes it, in [-1, 1]; empty when it fails.
std::vector<double> LoadEffect(const std::string& name, int& rate) {
    std::vector<double> out;
    int channels = 0;
    Uint16 format = 0;
    Mix_Chunk* chunk = Mix_LoadWAV((kData + name + ".wav").c_str());
    if (!chunk || Mix_QuerySpec(&rate, &format, &channels) != 1 || format != AUDIO_S16SYS) {
        ADD_FAILURE() << name << ": " << Mix_GetError();
    } else {
        const auto* s16 = reinterpret_cast<const int16_t*>(chunk->abuf);
        for (size_t i = 0; i < chunk->alen / 2; i += channels) out.push_back(s16[i] / 32768.0);
    }
    if (chunk) Mix_FreeChunk(chunk);
    return out;
}

TEST_P(EffectsTest, LoadsWithItsLengthAndNoClicks) {
    int rate = 0;
    const std::vector<double> s = LoadEffect(GetParam().name, rate);
    ASSERT_FALSE(s.empty());
    const double seconds = static_cast<double>(s.size()) / rate;
    EXPECT_GE(seconds, GetParam().minSeconds);
    EXPECT_LE(seconds, GetParam().maxSeconds);
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3);
    EXPECT_LT(peak, 0.99);
    // Fades at both ends: no step from or to silence.
    EXPECT_LT(std::abs(s.front()), 0.01);
    EXPECT_LT(std::abs(s.back()), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Data, EffectsTest,
                         testing::Values(EffectCase{"wave02", 0.4, 0.8},
                                         EffectCase{"wave04", 0.15, 0.3}));

// Strength of one frequency over a stretch of samples (Goertzel).
double Strength(const std::vector<double>& s, size_t from, size_t to, double hz, int rate) {
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double a = 0, b = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const double c = s[i] + k * a - b;
        b = a;
        a = c;
    }
    return std::sqrt(a * a + b * b - k * a * b);
}

TEST_F(DataSoundTest, StartChimeRises) {
    int rate = 0;
    const std::vector<double> s = LoadEffect("wave02", rate);
    ASSERT_FALSE(s.empty());
    // It opens on C6 and comes to rest an octave higher, on C7.
    const size_t opening = rate * 6 / 100, close = rate * 30 / 100, end = rate * 45 / 100;
    EXPECT_GT(Strength(s, 0, opening, 1046.5, rate), 2 * Strength(s, 0, opening, 2093, rate));
    EXPECT_GT(Strength(s, close, end, 2093, rate), 2 * Strength(s, close, end, 1046.5, rate));
}

}  // namespace
