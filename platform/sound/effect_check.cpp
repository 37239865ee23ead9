// The effect check: the WAVE file's chunks walked as SDL's loader walks them (the first
// "fmt " chunk, then the first "data" chunk after it), without decoding a sample.
#include "platform/sound/effect_check.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace sound {

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;  // the real format is the first two bytes of its GUID

// Least significant byte first: bytes 0x34 0x12 read as 0x1234.
uint32_t Little16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t Little32(const uint8_t* p) { return Little16(p + 2) << 16 | Little16(p); }

struct Format {
    uint32_t tag = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
};

bool Playable(const Format& f) {
    if (f.tag == kPcm) return f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    return f.tag == kFloat && f.bits == 32;
}

}  // namespace

bool CheckEffect(const std::vector<uint8_t>& b, double& seconds, std::string& error) {
    auto fail = [&error](std::string why) {
        error = std::move(why);
        return false;
    };
    if (b.size() > kMaxEffectBytes)
        return fail("the file is too large for an effect (" + std::to_string(b.size()) + " bytes; at most " +
                    std::to_string(kMaxEffectBytes >> 20) + " MB)");
    // The RIFF size field at bytes 4 to 7 is not read; chunks are bounded by the buffer instead.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE sound");
    const std::string damaged = "the sound's header is damaged";
    Format format;
    bool haveFormat = false;
    // Each chunk is a four-letter id and a 32-bit length, then its body; the walk ends when fewer
    // than 8 bytes are left for a header.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint8_t* chunk = &b[at];
        const size_t body = at + 8, length = Little32(chunk + 4);
        // Comparing with the room left after the header, not body + length, keeps a huge length
        // from wrapping around.
        if (length > b.size() - body) return fail(damaged + " (a chunk runs past the end of the file)");
        // Only the first fmt chunk counts, and a data chunk met before it is skipped like any
        // other chunk.
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return fail(damaged + " (its format is cut short)");
            const uint8_t* f = &b[body];
            format = {Little16(f), Little16(f + 2), Little32(f + 4), Little16(f + 12), Little16(f + 14)};
            // The subformat's tag sits 24 bytes into a 40-byte extensible format; a shorter one
            // gets tag 0, which Playable rejects.
            if (format.tag == kExtensible) format.tag = length >= 40 ? Little16(f + 24) : 0;
            haveFormat = true;
        } else if (haveFormat && std::memcmp(chunk, "data", 4) == 0) {
            if (!Playable(format) || format.channels < 1 || format.channels > 2)
                return fail("not a sound we play (only mono or stereo PCM of 8 to 32 bits, or 32-bit float)");
            if (format.rate < 8000 || format.rate > 192000)
                return fail("its rate (" + std::to_string(format.rate) + " Hz) is outside 8 to 192 kHz");
            // This also keeps blockAlign nonzero for the division below: stereo 16-bit must give
            // 4.
            if (format.blockAlign != format.channels * format.bits / 8)
                return fail(damaged + " (its block size does not match its format)");
            const size_t frames = length / format.blockAlign;
            if (frames == 0) return fail("it holds no sound");
            // seconds is written before the limit check, so it holds the length even when that
            // check fails. Example: 88200 bytes in 4-byte frames at 22050 Hz is 1.0 s.
            seconds = double(frames) / format.rate;
            if (seconds > kMaxEffectSeconds) {
                char shown[64];
                std::snprintf(shown, sizeof shown, "%.1f s; at most %.0f s", seconds, kMaxEffectSeconds);
                return fail(std::string("it is too long for an effect (") + shown + ")");
            }
            return true;
        }
        // Odd-length bodies carry one pad byte: a 7-byte chunk's next header starts 8 bytes after
        // its body.
        at = body + length + (length & 1);
    }
    return fail(damaged + (haveFormat ? " (no sound data)" : " (no format)"));
}

}  // namespace sound
