// Music and wave effects as the game calls them, on the current host's music device,
// effect player and window timer. Every failure is silent: results are not acted on,
// except the mode query's "nothing open".
#include <string>

#include "platform/host.h"
#include "platform/m_function.h"

namespace M_Function {

static_assert(sound::kNothingOpen == kInvalidDeviceName, "the door answers as the sound does");

void PlayMidi(const std::string& path) {
    sound::Sound& audio = TheHost().Audio();
    audio.MusicStop();
    audio.MusicClose();
    if (path.empty()) return;
    // A failed open leaves nothing open, so the play that follows does nothing.
    audio.MusicOpen(path);
    audio.MusicPlayFromStart();
}

void RestartMusic() { TheHost().Audio().MusicPlayFromStart(); }

void PlayWave(const std::string& path, int16_t mode) { TheHost().Audio().WavePlay(path, mode); }

int QueryMusicMode(std::string& reply) {
    std::string mode;
    const int result = TheHost().Audio().MusicMode(mode);
    reply = result == kInvalidDeviceName ? std::string() : mode.substr(0, kMusicModeLength);
    return result;
}

void SetBGMCheckEnabled(bool enabled) { TheHost().SetTimerEnabled(enabled); }
bool BGMCheckEnabled() { return TheHost().TimerEnabled(); }

}  // namespace M_Function
