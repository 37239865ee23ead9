#pragma once
// The page's sound: the tunes' renders and the effects played by the page's Web Audio
// player (web/audio.js); the page has no synthesiser of its own.
#include <string>
#include <unordered_map>

#include "platform/sound/sound.h"

namespace web {

class WebSound : public sound::Sound {
public:
    void MusicStop() override;
    void MusicClose() override;
    bool MusicOpen(const std::string& path) override;
    void MusicPlayFromStart() override;
    int MusicMode(std::string& mode) override;
    void WavePlay(const std::string& path, int16_t mode) override;

private:
    std::unordered_map<std::string, bool> effectPlayable_;  // each effect checked once
};

}  // namespace web
