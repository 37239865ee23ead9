// The WAV file's bytes: the RIFF header and the samples as 16-bit little-endian.
#include "tools/assets/wav_writer.h"

#include <algorithm>
#include <cmath>

namespace Tunes {
namespace {
// Appends the low `bytes` bytes of v, least significant first, which is the byte order of every
// RIFF and WAVE field.
void PutLittle(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator; each tag passed in is four letters, including
// the trailing space of "fmt ".
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> WriteWave(const std::vector<float>& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data header (8), so 36 plus the sample bytes.
    PutLittle(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2);  // PCM
    PutLittle(out, 1, 2);  // mono
    PutLittle(out, kWaveRate, 4);
    // Byte rate is the sample rate times the 2-byte frame of one 16-bit channel: 88200.
    PutLittle(out, kWaveRate * 2, 4);
    PutLittle(out, 2, 2);
    PutLittle(out, 16, 2);
    PutTag(out, "data");
    PutLittle(out, dataBytes, 4);
    for (float s : samples) {
        // Out-of-range samples are clamped first; 0.5 becomes 16383.5 and rounds to 16384, while
        // -1 gives -32767, so -32768 is never written.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Going through int16_t keeps the two's complement form, and the mask keeps 16 bits: -1 is
        // stored as 0xFFFF.
        PutLittle(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    return out;
}

}  // namespace Tunes
