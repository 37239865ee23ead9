// Music and wave effects as the game calls them, on the current host's music device,
// effect player and window timer. Every failure is silent: results are not acted on,
// except the mode query's "nothing open".
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/host.h"
#include "platform/m_function.h"
#include "rules/world_state.h"

namespace M_Function {

namespace {
constexpr size_t kModeBufferLength = 15;
}

void PlayMidi(const std::string& path) {
    Host& host = TheHost();
    host.MusicStop();
    host.MusicClose();
    if (path.empty()) return;
    // A failed open leaves nothing open, so the play that follows does nothing.
    host.MusicOpen(path);
    host.MusicPlayFromStart();
}

void PlayWave(const std::string& path, int16_t mode) { TheHost().WavePlay(path, mode); }

int QueryMusicMode(std::string& reply) {
    std::string mode;
    const int result = TheHost().MusicMode(mode);
    reply = result == kInvalidDeviceName ? std::string() : mode.substr(0, kModeBufferLength);
    return result;
}

void SetBGMCheckEnabled(bool enabled) { TheHost().SetTimerEnabled(enabled); }
bool BGMCheckEnabled() { return TheHost().TimerEnabled(); }

void BGM_Check_Timer() {
    // A buffer of blanks that the reply overwrites from the front, ended by a NUL.
    std::string buffer(kModeBufferLength + 1, ' ');
    std::string reply;
    if (QueryMusicMode(reply) == kInvalidDeviceName) return;
    std::copy(reply.begin(), reply.end(), buffer.begin());
    buffer[reply.size()] = '\0';
    std::string head = buffer.substr(0, 7);
    for (char& c : head) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (head != "STOPPED") return;
    if (Module1::EndingMusic != 0) return;
    TheHost().MusicPlayFromStart();
}

}  // namespace M_Function
