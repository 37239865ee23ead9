#pragma once
// Music and wave effects on SDL2_mixer: the music device (one piece open at a time, a mode
// query that tells when the piece has played to its end) and one channel for effects.
// Everything fails silently: no audio device, no soundfont or a missing file means silence.
#include <cstdint>
#include <string>

namespace M_Function {

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device once (44.1 kHz stereo). False: every call below does nothing.
    bool Open();
    void Shutdown();
    bool IsOpen() const;

    void MusicStop();
    void MusicClose();
    bool MusicOpen(const std::string& path);
    void MusicPlayFromStart();
    // 0 and "playing", or "stopped" before the play and once the piece's length has
    // passed (then whatever still sounds is let go); 263 when nothing is open.
    int MusicMode(std::string& mode);

    // One effect at a time: mode 0 loops, above 0 plays once, below 0 returns at its end.
    void WavePlay(const std::string& path, int16_t mode);

private:
    struct State;
    State* state_;
};

}  // namespace M_Function
