#pragma once
// The page's sound: the tunes' renders and the effects played by the page's Web Audio
// player (audio.js, beside this file); the page has no synthesiser of its own.
#include <string>
#include <unordered_map>

#include "platform/sound/sound.h"

namespace sound {

class WebSound : public Sound {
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

}  // namespace sound
