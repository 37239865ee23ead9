// The synthesiser's silent twin, for builds without FluidSynth (Windows): the game plays
// its tunes from their renders, and a MIDI file without one stays silent.
#include "platform/sound/synth/midi_synth.h"

#include <algorithm>

namespace sound {

struct MidiSynth::Impl {};

MidiSynth::MidiSynth() = default;
MidiSynth::~MidiSynth() = default;

bool MidiSynth::Start(int, const std::vector<std::string>&, const SynthQuality&) { return false; }
bool MidiSynth::WaitReady() { return false; }
bool MidiSynth::Ready() const { return false; }
void MidiSynth::Shutdown() {}
bool MidiSynth::Prepare(const std::vector<uint8_t>&) { return false; }
bool MidiSynth::Play(const std::vector<uint8_t>&) { return false; }
void MidiSynth::Stop() {}
bool MidiSynth::Finished() const { return true; }
void MidiSynth::Render(float* stereo, int frames) { std::fill_n(stereo, 2 * std::max(frames, 0), 0.0f); }

}  // namespace sound
