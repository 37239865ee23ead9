#pragma once
// Music and wave effects on SDL2_mixer: the music device (one piece open at a time, a mode
// query that tells when the piece has played to its end) and one channel for effects.
// A tune with a render beside it plays the render; other MIDI files are synthesised live.
// The sound card is closed while nothing sounds and opened again by the next sound.
// Everything fails silently: no soundfont or a missing file means silence. The host uses it
// only when Open succeeds; a device that goes away later gives silence for the rest of the run.
#include <cstdint>
#include <string>

#include "platform/sound/sound.h"

namespace sound {

class SdlAudio final : public sound::Sound {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device once (44.1 kHz stereo). False: every call below does nothing.
    bool Open();
    void Shutdown();
    // The device could be opened: sound is on for this run.
    bool IsOpen() const;
    // The device is open right now (it is closed while nothing sounds).
    bool DeviceOpen() const;

    void MusicStop() override;
    void MusicClose() override;
    bool MusicOpen(const std::string& path) override;
    void MusicPlayFromStart() override;
    // Once the piece's length has passed, whatever still sounds is let go.
    int MusicMode(std::string& mode) override;
    // The open piece plays from its render (false: synthesised live, or nothing open).
    bool MusicFromRender() const;

    void SetMuted(bool muted) override;
    void WavePlay(const std::string& path, int16_t mode) override;

    // Called from the event pump: closes the device once nothing has sounded for a while,
    // so that an idle screen does not wake the mixer ninety times a second.
    void Service();
    // The same with the quiet time given; true when the device was closed.
    bool CloseIfQuietFor(double ms);

private:
    struct State;
    State* state_;
};

}  // namespace sound
