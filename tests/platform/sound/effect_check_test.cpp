// The effect check: which bytes may reach a decoder as an effect, and what a refusal says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sound/effect_check.h"
#include "testing/wave_fixture.h"

namespace {

using namespace WaveFixture;
using Bytes = std::vector<uint8_t>;

// Reads two hex digits per byte. A trailing odd digit is dropped because the loop needs a full
// pair, so "4d5" gives just {0x4d}.
Bytes Hex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// One note for an hour as a MIDI file: the mixer decoded it whole, to gigabytes.
const char* kHourNote = "4d546864000000060000000100604d54726b0000001100c00000903c40aa9800803c0000ff2f00";

// Builds a stereo 48 kHz extensible-format (0xFFFE, with a 22-byte extension) file whose
// sub-format is subFormat, with a tenth of a second of data. At 16 bits the byte rate is 48000*2*2
// = 192000, the block is 4 bytes, and the data is 19200 bytes, which is 4800 frames or 0.1 s.
Bytes Extensible(uint16_t subFormat, uint16_t bits) {
    Bytes body;
    PutLittle(body, 0xFFFE, 2), PutLittle(body, 2, 2), PutLittle(body, 48000, 4);
    PutLittle(body, 48000 * 2 * bits / 8, 4), PutLittle(body, 2 * bits / 8, 2), PutLittle(body, bits, 2);
    PutLittle(body, 22, 2), PutLittle(body, bits, 2), PutLittle(body, 3, 4);  // valid bits, speakers
    PutLittle(body, subFormat, 2);
    body.insert(body.end(), {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    return File({Chunk("fmt ", body), Chunk("data", Bytes(48000 * 2 * bits / 8 / 10))});
}

// seconds is checked only when reason is null. reason is a fragment searched for in the error, not
// the whole message.
struct Case {
    const char* name;
    std::function<Bytes()> bytes;
    double seconds;      // when it passes
    const char* reason;  // else: what the refusal says
};

// Lets gtest print a case by its name instead of dumping the struct and its std::function.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EffectCheckTest : public ::testing::TestWithParam<Case> {};

// seconds starts at -1, so a pass that never sets it fails the comparison. Matching with find lets
// "too long for an effect (5.0 s" stand for a message that goes on.
TEST_P(EffectCheckTest, PassesShortPlainWavesAndRefusesEverythingElseWithAReason) {
    const Case& c = GetParam();
    double seconds = -1;
    std::string error;
    const bool passed = sound::CheckEffect(c.bytes(), seconds, error);
    if (c.reason) {
        EXPECT_FALSE(passed);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    } else {
        EXPECT_TRUE(passed) << error;
        EXPECT_DOUBLE_EQ(seconds, c.seconds);
    }
}

// Worked limits. FloatStereoAtTheLimits is exactly 5 s (480000 frames at 96000 Hz) and passes,
// while TooLong is 40001 frames at 8000 Hz, 5.000125 s. TooLarge is 1048576 stereo 16-bit frames,
// so 4 MiB of data. It is also about 5.46 s long, yet the case expects the size reason. In
// ChunksBeforeTheFormatSkipped, only the 0.1 s data chunk after the format counts.
const Case kCases[] = {
    {"OursMono16", [] { return Silence(1, 1, 44100, 16, 22050); }, 0.5, nullptr},
    {"Stereo8", [] { return Silence(1, 2, 22050, 8, 2205); }, 0.1, nullptr},
    {"Mono24", [] { return Silence(1, 1, 48000, 24, 4800); }, 0.1, nullptr},
    {"Mono32", [] { return Silence(1, 1, 8000, 32, 8000); }, 1, nullptr},
    {"FloatStereoAtTheLimits", [] { return Silence(3, 2, 96000, 32, 5 * 96000); }, 5, nullptr},
    {"ExtensiblePcm", [] { return Extensible(1, 16); }, 0.1, nullptr},
    {"ChunksBeforeTheFormatSkipped",
     [] { return File({Chunk("LIST", Bytes(7)), Chunk("data", Bytes(1 << 20)), Format(1, 1, 44100, 16),
                       Chunk("data", Bytes(4410 * 2))}); }, 0.1, nullptr},

    {"HourLongMidi", [] { return Hex(kHourNote); }, 0, "not a RIFF/WAVE sound"},
    {"Ogg", [] { return Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }, 0, "not a RIFF/WAVE sound"},
    {"RiffButNotWave", [] { return Chunk("RIFF", {'A', 'V', 'I', ' '}); }, 0, "not a RIFF/WAVE sound"},
    {"Empty", [] { return Bytes{}; }, 0, "not a RIFF/WAVE sound"},
    {"NoChunkAtAll", [] { return Bytes{'R', 'I', 'F', 'F', '.', '.', '.', '.', 'W', 'A', 'V', 'E', 'n', 'o', 'p', 'e'}; },
     0, "damaged (no format)"},
    {"TooLong", [] { return Silence(1, 1, 8000, 8, 40001); }, 0, "too long for an effect (5.0 s"},
    {"TooLarge", [] { return Silence(1, 2, 192000, 16, (4 << 20) / 4); }, 0, "too large for an effect"},
    {"Adpcm", [] { return Silence(2, 1, 44100, 4, 100); }, 0, "not a sound we play"},
    {"Float64", [] { return Silence(3, 1, 44100, 64, 100); }, 0, "not a sound we play"},
    {"ThreeChannels", [] { return Silence(1, 3, 44100, 16, 100); }, 0, "not a sound we play"},
    {"ExtensibleAdpcm", [] { return Extensible(2, 16); }, 0, "not a sound we play"},
    {"SlowRate", [] { return Silence(1, 1, 4000, 16, 100); }, 0, "rate (4000 Hz)"},
    {"BlockSizeLies", [] { return File({Format(1, 2, 44100, 16, 1), Chunk("data", Bytes(400))}); }, 0, "block size"},
    {"DataPastTheEnd", [] { return File({Format(1, 1, 44100, 16), Chunk("data", Bytes(400), 1 << 30)}); }, 0,
     "runs past the end"},
    {"FormatCutShort", [] { return File({Chunk("fmt ", Bytes(14)), Chunk("data", Bytes(400))}); }, 0, "cut short"},
    {"NoData", [] { return File({Format(1, 1, 44100, 16)}); }, 0, "no sound data"},
    {"NoFrames", [] { return File({Format(1, 1, 44100, 16), Chunk("data", Bytes(1))}); }, 0, "holds no sound"},
};

// Each instance is named after its case, so case names must stay valid test-name identifiers, with
// no blanks.
INSTANTIATE_TEST_SUITE_P(Cases, EffectCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
