#pragma once
// 16-bit PCM mono WAV at 44.1 kHz from samples in [-1, 1].
#include <cstdint>
#include <vector>

namespace Tunes {
constexpr int kWaveRate = 44100;
std::vector<uint8_t> WriteWave(const std::vector<float>& samples);
}
