// The page's tune decoder (stb_vorbis) against libvorbis, the encoder's own library, on the
// tunes the build renders: the same length to the frame (the game judges a tune's end, and
// so its loop, by it) and the same samples, whatever size of piece it is asked for; and
// damaged files refused or decoded as far as they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/web/tune_decoder.h"
#include "tools/assets/tune_render.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> Tunes() {
    std::vector<fs::path> tunes;
    for (const auto& e : fs::directory_iterator(fs::path(ZX_BUILD_DIR) / "data"))
        if (e.path().extension() == ".ogg") tunes.push_back(e.path());
    std::sort(tunes.begin(), tunes.end());
    return tunes;
}

// A short file of our own: a rising tone on each channel, frames long.
Bytes Encode(int channels, long frames) {
    std::vector<float> samples(size_t(channels * frames));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                0.3f * float(std::sin(0.05 * double(i) * (c + 1) * (1 + double(i) / frames)));
    Bytes ogg;
    Tunes::EncodeVorbis(samples, channels, 0.3f, ogg);
    return ogg;
}

struct Planes {
    int rate = 0;
    long declared = 0;  // the page's decoder's Frames()
    std::vector<std::vector<float>> channels;
};

// What libvorbis makes of the file.
Planes Reference(const Bytes& ogg) {
    Planes out;
    std::vector<float> samples;
    int channels = 0;
    if (!Tunes::DecodeVorbis(ogg, samples, out.rate, channels)) return out;
    out.channels.resize(size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i) out.channels[i % size_t(channels)].push_back(samples[i]);
    return out;
}

// What the page's decoder makes of it, asked piece by piece.
Planes Decode(const Bytes& ogg, int piece, std::string& error) {
    Planes out;
    sound::TuneDecoder decoder;
    if (!decoder.Open(ogg.data(), ogg.size(), error)) return out;
    out.rate = decoder.Rate();
    out.declared = long(decoder.Frames());
    out.channels.resize(size_t(decoder.Channels()));
    for (int n; (n = decoder.Decode(piece)) > 0;)
        for (size_t c = 0; c < out.channels.size(); ++c)
            out.channels[c].insert(out.channels[c].end(), decoder.Samples(int(c)), decoder.Samples(int(c)) + n);
    return out;
}

float Farthest(const Planes& a, const Planes& b) {
    float farthest = 0;
    for (size_t c = 0; c < a.channels.size(); ++c)
        for (size_t i = 0; i < std::min(a.channels[c].size(), b.channels[c].size()); ++i)
            farthest = std::max(farthest, std::abs(a.channels[c][i] - b.channels[c][i]));
    return farthest;
}

// Far below what a 16-bit output can tell (1 / 32768).
constexpr float kSameSample = 1e-5f;

TEST(TuneDecoderTest, EveryTuneDecodesToLibvorbisSamplesToTheFrameInAnyPieceSize) {
    const auto tunes = Tunes();
    ASSERT_EQ(tunes.size(), 7u) << "the build renders seven tunes into " << ZX_BUILD_DIR << "/data";
    for (const auto& path : tunes) {
        SCOPED_TRACE(path.filename().string());
        const Bytes ogg = ReadAll(path);
        const Planes reference = Reference(ogg);
        ASSERT_EQ(reference.channels.size(), 2u);
        const size_t frames = reference.channels[0].size();
        ASSERT_GT(frames, size_t(reference.rate) * 30);
        for (const int piece : {16384, 1000, 1}) {
            if (piece == 1 && path != tunes.front()) continue;  // a frame at a time: one tune is enough
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            std::string error;
            const Planes decoded = Decode(ogg, piece, error);
            ASSERT_EQ(decoded.channels.size(), 2u) << error;
            EXPECT_EQ(decoded.rate, reference.rate);
            EXPECT_EQ(decoded.declared, long(frames)) << "the declared length is the decoded one";
            EXPECT_EQ(decoded.channels[0].size(), frames);
            EXPECT_EQ(decoded.channels[1].size(), frames);
            EXPECT_LT(Farthest(decoded, reference), kSameSample);
        }
    }
}

// A file cut short: what is there decodes as libvorbis decodes it, and the length declared is
// the part that is there, so the page's tune ends where its sound does.
TEST(TuneDecoderTest, ATuneCutShortDecodesAsFarAsItGoes) {
    const Bytes whole = ReadAll(Tunes().front());
    for (const size_t keep : {whole.size() / 2, whole.size() / 10, size_t(9000)}) {
        SCOPED_TRACE("the first " + std::to_string(keep) + " bytes");
        const Bytes cut(whole.begin(), whole.begin() + long(keep));
        std::string error;
        const Planes decoded = Decode(cut, 4096, error);
        const Planes reference = Reference(cut);
        ASSERT_EQ(decoded.channels.size(), 2u) << error;
        EXPECT_EQ(decoded.channels[0].size(), size_t(decoded.declared));
        EXPECT_EQ(decoded.channels[0].size(), reference.channels[0].size());
        EXPECT_LT(Farthest(decoded, reference), kSameSample);
    }
}

// A mono file, and files of an odd length shorter than a block: to the frame.
TEST(TuneDecoderTest, AShortOrMonoFileDecodesToTheFrame) {
    for (const auto& [channels, frames] : {std::pair{1, 44100L}, std::pair{2, 1001L}, std::pair{1, 3L}}) {
        SCOPED_TRACE(std::to_string(channels) + " channel(s) of " + std::to_string(frames) + " frames");
        const Bytes ogg = Encode(channels, frames);
        std::string error;
        const Planes decoded = Decode(ogg, 4096, error);
        const Planes reference = Reference(ogg);
        ASSERT_EQ(decoded.channels.size(), size_t(channels)) << error;
        ASSERT_EQ(reference.channels[0].size(), size_t(frames));
        EXPECT_EQ(decoded.declared, frames);
        EXPECT_EQ(decoded.channels[0].size(), size_t(frames));
        EXPECT_LT(Farthest(decoded, reference), kSameSample);
    }
}

struct Refused {
    const char* name;
    Bytes (*bytes)(const Bytes& tune);
    const char* reason;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class TuneDecoderRefusesTest : public ::testing::TestWithParam<Refused> {};

TEST_P(TuneDecoderRefusesTest, WithAReasonAndNothingToPlay) {
    const Refused& c = GetParam();
    const Bytes bytes = c.bytes(ReadAll(Tunes().front()));
    sound::TuneDecoder decoder;
    std::string error;
    EXPECT_FALSE(decoder.Open(bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(decoder.Decode(4096), 0);
    EXPECT_EQ(decoder.Frames(), 0u);
}

const Refused kRefused[] = {
    {"nothing", [](const Bytes&) { return Bytes(); }, "not an Ogg Vorbis file"},
    {"a WAVE file", [](const Bytes&) { return Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}; },
     "not an Ogg Vorbis file"},
    {"the headers cut short", [](const Bytes& t) { return Bytes(t.begin(), t.begin() + 200); },
     "not an Ogg Vorbis file"},
    {"its identification damaged",
     [](const Bytes& t) {
         Bytes b = t;
         std::memcpy(&b[29], "xorbis", 6);  // the first packet's "vorbis" tag
         return b;
     },
     "not an Ogg Vorbis file"},
    {"its channel count damaged",
     [](const Bytes& t) {
         Bytes b = t;
         b[39] = 8;  // the identification header's: its setup no longer fits
         return b;
     },
     "a damaged one"},
    {"three channels", [](const Bytes&) { return Encode(3, 4410); }, "one or two channels, not 3"},
};

INSTANTIATE_TEST_SUITE_P(Files, TuneDecoderRefusesTest, ::testing::ValuesIn(kRefused), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

}  // namespace
