#pragma once
// A General MIDI synthesiser (FluidSynth) that stays loaded for the whole run. The
// soundfont is read once, in the background, so a new piece starts sounding within one
// audio buffer instead of after a fresh soundfont load, and every play starts the piece
// from its beginning. The caller's audio callback drives the rendering.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace M_Function {

class MidiSynth {
public:
    MidiSynth();
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Starts loading the soundfonts for this sample rate, in the background. False when
    // the synthesiser cannot be set up; it then stays silent.
    bool Start(int sampleRate, const std::vector<std::string>& soundFonts);
    // Waits for the loading to end. True when at least one soundfont loaded.
    bool WaitReady();
    void Shutdown();

    // The calls below and Render must not overlap: the caller serialises them.
    // Plays a standard MIDI file held in memory from its beginning, replacing any piece.
    bool Play(const std::vector<uint8_t>& smf);
    // Stops the piece; its sounding notes fade out by their own release.
    void Stop();
    // No piece, or the piece's player has come to its end by itself.
    bool Finished() const;
    // Fills frames of interleaved stereo; silence while loading or when nothing sounds.
    void Render(float* stereo, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace M_Function
