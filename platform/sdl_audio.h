#pragma once
// Music and wave effects on SDL2_mixer: the music device (one piece open at a time, a mode
// query that tells when the piece has played to its end) and one channel for effects.
// A tune with a render beside it plays the render; other MIDI files are synthesised live.
// The sound card is closed while nothing sounds and opened again by the next sound.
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
    // The device could be opened: sound is on for this run.
    bool IsOpen() const;
    // The device is open right now (it is closed while nothing sounds).
    bool DeviceOpen() const;

    void MusicStop();
    void MusicClose();
    bool MusicOpen(const std::string& path);
    void MusicPlayFromStart();
    // 0 and "playing", or "stopped" before the play and once the piece's length has
    // passed (then whatever still sounds is let go); 263 when nothing is open.
    int MusicMode(std::string& mode);
    // The open piece plays from its render (false: synthesised live, or nothing open).
    bool MusicFromRender() const;

    // Music and effects silent or not; what plays goes on meanwhile, so a tune comes
    // back where it would be.
    void SetMuted(bool muted);

    // One effect at a time: mode 0 loops, above 0 plays once, below 0 returns at its end.
    void WavePlay(const std::string& path, int16_t mode);

    // Called from the event pump: closes the device once nothing has sounded for a while,
    // so that an idle screen does not wake the mixer ninety times a second.
    void Service();
    // The same with the quiet time given; true when the device was closed.
    bool CloseIfQuietFor(double ms);

private:
    struct State;
    State* state_;
};

}  // namespace M_Function
