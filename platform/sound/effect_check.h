#pragma once
// Which files may be played as an effect, judged from their bytes before anything decodes
// them: a short RIFF/WAVE sound of a plain format. Anything else under an effect's name (a
// MIDI file, an Ogg, a huge recording) would be decoded whole into memory (behaviour.md
// [effect-files]).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// Our effects are well under a second and a few kilobytes.
inline constexpr size_t kMaxEffectBytes = 4u << 20;
inline constexpr double kMaxEffectSeconds = 5;

// True for a RIFF/WAVE file of at most kMaxEffectBytes holding 8, 16, 24 or 32-bit PCM or
// 32-bit float, mono or stereo, at 8 to 192 kHz, at most kMaxEffectSeconds long; its length
// in seconds goes to seconds. Else false and a reason.
bool CheckEffect(const std::vector<uint8_t>& bytes, double& seconds, std::string& error);

}  // namespace sound
