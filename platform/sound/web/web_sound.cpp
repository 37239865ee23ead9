// The page's sound, through a few calls into the page's player (sound_library.js, audio.js).
#include "platform/sound/web/web_sound.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/files/files.h"
#include "platform/sound/effect_check.h"
#include "platform/sound/tune_rules.h"

extern "C" {
// sound_library.js
int zx_music_open(const char* path);
void zx_music_play(void);
void zx_music_stop(void);
void zx_music_close(void);
int zx_music_mode(void);
double zx_effect_play(const char* path, int loop);
}

namespace sound {

namespace {
constexpr int kMusicNone = 0;
constexpr int kMusicPlaying = 2;
}  // namespace

void WebSound::MusicStop() { zx_music_stop(); }
void WebSound::MusicClose() { zx_music_close(); }

bool WebSound::MusicOpen(const std::string& path) {
    // The page plays the tune rendered beside the MIDI file.
    std::string rendered = RenderPathOf(path);
    if (rendered.empty()) rendered = path;
    return zx_music_open(rendered.c_str()) != 0;
}

void WebSound::MusicPlayFromStart() { zx_music_play(); }

int WebSound::MusicMode(std::string& mode) {
    const int state = zx_music_mode();
    if (state == kMusicNone) {
        mode.clear();
        return kNothingOpen;
    }
    mode = state == kMusicPlaying ? "playing" : "stopped";
    return 0;
}

void WebSound::WavePlay(const std::string& path, int16_t mode) {
    // The browser decodes whatever it recognises: only a file the check passes reaches it,
    // as on the desktop (behaviour.md [effect-files]).
    auto known = effectPlayable_.find(path);
    if (known == effectPlayable_.end()) {
        std::vector<uint8_t> bytes;
        std::string error;
        double seconds = 0;
        const bool playable =
            files::ReadDataFile(path, kMaxEffectBytes, bytes, error) && CheckEffect(bytes, seconds, error);
        if (!playable) std::fprintf(stderr, "zandorax: the effect %s stays silent: %s\n", path.c_str(), error.c_str());
        known = effectPlayable_.emplace(path, playable).first;
    }
    // A refused effect still cuts off the one before.
    const double ms = zx_effect_play(known->second ? path.c_str() : "", mode == 0 ? 1 : 0);
    // Played to its end before returning, as the desktop does; nothing else runs meanwhile.
    if (mode < 0 && ms > 0) emscripten_sleep(unsigned(std::ceil(ms)));
}

}  // namespace sound
