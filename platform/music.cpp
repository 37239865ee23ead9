// Music and wave effects as the game calls them, on the current host's music device,
// effect player and window timer. Every failure is silent: results are not acted on,
// except the mode query's "nothing open".
#include <string>

#include "platform/host.h"
#include "platform/m_function.h"

namespace M_Function {

void PlayMidi(const std::string& path) {
    Host& host = TheHost();
    host.MusicStop();
    host.MusicClose();
    if (path.empty()) return;
    // A failed open leaves nothing open, so the play that follows does nothing.
    host.MusicOpen(path);
    host.MusicPlayFromStart();
}

void RestartMusic() { TheHost().MusicPlayFromStart(); }

void PlayWave(const std::string& path, int16_t mode) { TheHost().WavePlay(path, mode); }

int QueryMusicMode(std::string& reply) {
    std::string mode;
    const int result = TheHost().MusicMode(mode);
    reply = result == kInvalidDeviceName ? std::string() : mode.substr(0, kMusicModeLength);
    return result;
}

void SetBGMCheckEnabled(bool enabled) { TheHost().SetTimerEnabled(enabled); }
bool BGMCheckEnabled() { return TheHost().TimerEnabled(); }

}  // namespace M_Function
