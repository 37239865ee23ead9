// The scripted host's music device and effects, on its virtual clock.
#include "platform/sound/scripted/scripted_sound.h"

namespace sound {

// Cuts after the last slash or backslash: "a/b\c.mid" gives "c.mid"; a path without one comes back
// whole.
std::string BaseName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void ScriptedSound::MusicStop() {
    host_.Log("midi stop");
    playing_ = false;
}

void ScriptedSound::MusicClose() {
    host_.Log("midi close");
    open_ = false;
    playing_ = false;
}

// A missing file is logged yet leaves the open and playing state as it was; a piece with no length
// set lasts 60000 ms.
bool ScriptedSound::MusicOpen(const std::string& path) {
    host_.Log("midi open " + path);
    const std::string name = BaseName(path);
    if (host_.Missing(name)) return false;
    open_ = true;
    playing_ = false;
    auto it = pieceLength_.find(name);
    length_ = it == pieceLength_.end() ? 60000 : it->second;
    return true;
}

void ScriptedSound::MusicPlayFromStart() {
    host_.Log("midi play");
    if (!open_) return;
    playing_ = true;
    started_ = host_.NowMs();
}

// playing_ is never cleared by time: the mode reads stopped once the piece's length has passed on
// the virtual clock.
int ScriptedSound::MusicMode(std::string& mode) {
    if (!open_) return kNothingOpen;
    mode = (playing_ && host_.NowMs() - started_ < length_) ? "playing" : "stopped";
    return 0;
}

void ScriptedSound::WavePlay(const std::string& path, int16_t mode) {
    host_.Log("wave " + BaseName(path) + " " + std::to_string(mode));
}

}  // namespace sound
