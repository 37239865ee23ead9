#pragma once
// A scripted host whose music device and effects are the real sound layer, so the game's
// music calls can be heard and timed without a game window.
#include "platform/scripted/scripted_host.h"
#include "platform/sdl/sdl_audio.h"

namespace TestSupport {

class AudioHost : public M_Function::ScriptedHost {
public:
    explicit AudioHost(M_Function::SdlAudio& audio) : audio_(audio) {}
    void MusicStop() override { audio_.MusicStop(); }
    void MusicClose() override { audio_.MusicClose(); }
    bool MusicOpen(const std::string& path) override { return audio_.MusicOpen(path); }
    void MusicPlayFromStart() override { audio_.MusicPlayFromStart(); }
    int MusicMode(std::string& mode) override { return audio_.MusicMode(mode); }
    void WavePlay(const std::string& path, int16_t mode) override { audio_.WavePlay(path, mode); }

private:
    M_Function::SdlAudio& audio_;
};

}  // namespace TestSupport
