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

// The Vorbis quality the tunes ship at (libvorbis's scale, -0.1 to 1), chosen with
// bench/render_quality.cpp (figures in bench/README.md): below it whole bands of the
// synthesiser's sound drop out; above it the data folder outgrows the web page's 6 MB.
constexpr float kRenderQuality = 0.2f;

// The piece smf (its length as the game judges it: msLength) through the game's
// synthesiser with soundFont: interleaved stereo at kRenderRate, exactly that long, ending
// in a short fade. False after a message on stderr.
bool SynthesiseTune(const std::vector<uint8_t>& smf, double msLength, const std::string& soundFont,
                    std::vector<float>& stereo);

// Encodes stereo at quality to Ogg Vorbis bytes, lowered where needed so that no decoded
// sample passes kRenderCeiling (never raised). False after a message on stderr. The same
// input gives the same bytes.
bool EncodeTune(const std::vector<float>& stereo, float quality, std::vector<uint8_t>& ogg);

// Both: the render the game plays.
bool RenderTune(const std::vector<uint8_t>& smf, double msLength, const std::string& soundFont,
                std::vector<uint8_t>& ogg);

// Decodes Ogg Vorbis bytes to interleaved stereo floats; false when they are not.
bool DecodeOgg(const std::vector<uint8_t>& ogg, std::vector<float>& stereo, int& rate);

// Any Ogg Vorbis file, of any number of channels, to interleaved floats as libvorbis decodes
// it; false when the bytes are not one.
bool DecodeVorbis(const std::vector<uint8_t>& ogg, std::vector<float>& samples, int& rate, int& channels);
// Interleaved samples of channels at kRenderRate to Ogg Vorbis at quality, as they are.
bool EncodeVorbis(const std::vector<float>& samples, int channels, float quality, std::vector<uint8_t>& ogg);

}  // namespace Tunes
