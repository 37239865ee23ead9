#pragma once
// A tune's MIDI file rendered as the game's synthesiser plays it, with the soundfont the
// tunes are written for, to Ogg Vorbis: the same music on every machine, and the file the
// game plays instead of synthesising live.
#include <cstdint>
#include <string>
#include <vector>

namespace Tunes {

constexpr int kRenderRate = 44100;
// The loudest sample a render may hold once decoded, as a fraction of full scale: under
// it, a tune never clips, and the effects still fit on top of it.
constexpr float kRenderCeiling = 0.8f;

// Renders smf (its length as the game judges it: msLength) to Ogg Vorbis bytes. False
// after a message on stderr. The same input gives the same bytes.
bool RenderTune(const std::vector<uint8_t>& smf, double msLength, const std::string& soundFont,
                std::vector<uint8_t>& ogg);

// Decodes Ogg Vorbis bytes to interleaved stereo floats; false when they are not.
bool DecodeOgg(const std::vector<uint8_t>& ogg, std::vector<float>& stereo, int& rate);

}  // namespace Tunes
