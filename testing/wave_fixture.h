#pragma once
// WAVE files written byte by byte for the effect tests: any format, any chunk in any order,
// so a test can show each way a header may lie.
#include <cstdint>
#include <string>
#include <vector>

namespace WaveFixture {

inline void PutLittle(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A chunk: its tag, its size as declared (by default the body's) and its body.
inline std::vector<uint8_t> Chunk(const std::string& tag, const std::vector<uint8_t>& body, int64_t declared = -1) {
    std::vector<uint8_t> out(tag.begin(), tag.end());
    PutLittle(out, uint32_t(declared < 0 ? int64_t(body.size()) : declared), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

// A "fmt " chunk; blockAlign 0 is the one the format implies.
inline std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                   uint16_t blockAlign = 0) {
    const uint16_t align = blockAlign ? blockAlign : uint16_t(channels * bits / 8);
    std::vector<uint8_t> body;
    PutLittle(body, tag, 2), PutLittle(body, channels, 2), PutLittle(body, rate, 4);
    PutLittle(body, rate * align, 4), PutLittle(body, align, 2), PutLittle(body, bits, 2);
    return Chunk("fmt ", body);
}

// The RIFF/WAVE file around the chunks given.
inline std::vector<uint8_t> File(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> inside{'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) inside.insert(inside.end(), c.begin(), c.end());
    return Chunk("RIFF", inside);
}

// A plain WAVE file of so many frames of silence.
inline std::vector<uint8_t> Silence(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
    return File({Format(tag, channels, rate, bits), Chunk("data", std::vector<uint8_t>(size_t(frames) * channels * bits / 8))});
}

}  // namespace WaveFixture
