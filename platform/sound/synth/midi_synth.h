#pragma once
// A General MIDI synthesiser (FluidSynth) that stays loaded for the whole run. The
// soundfont is read once, in the background, so a new piece starts sounding within one
// audio buffer instead of after a fresh soundfont load, and every play starts the piece
// from its beginning. The caller's audio callback drives the rendering. The asset builder
// renders the game's tunes through the same class, so a render and live synthesis sound
// alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/synth/midi_length.h"

namespace sound {

// The soundfont our tunes are written and levelled for (Debian's timgm6mb-soundfont).
inline constexpr const char* kTunesSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// How the synthesiser trades processor time for sound. The defaults are what the game uses,
// chosen with bench/synth_settings.cpp (see bench/README.md).
struct SynthQuality {
    int interpolation = 4;  // FluidSynth's method: 0 none, 1 linear, 4 fourth order, 7 seventh
    bool reverb = true;
    bool chorus = true;
};

class MidiSynth {
public:
    MidiSynth();
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Starts loading the soundfonts for this sample rate, in the background. Only the
    // soundfonts' directories are read; a preset's samples are read when a piece needs
    // them (see Prepare). False when the synthesiser cannot be set up; it stays silent.
    bool Start(int sampleRate, const std::vector<std::string>& soundFonts, const SynthQuality& quality = {});
    // Waits for the loading to end. True when at least one soundfont loaded. Never call it
    // while holding the lock that serialises the calls below: the loader takes a while.
    bool WaitReady();
    // The loading has ended with a usable soundfont; does not wait.
    bool Ready() const;
    void Shutdown();

    // The calls below and Render must not overlap: the caller serialises them.
    // Reads the samples of every instrument the piece uses (and lets the previous piece's
    // go), so that playing it never reads the disk inside Render. False when not Ready.
    bool Prepare(const std::vector<uint8_t>& smf);
    // Plays a standard MIDI file held in memory from its beginning, replacing any piece.
    // False when not Ready; it never waits for the loader.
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

}  // namespace sound
