#pragma once
// The game's sound: one music device (one piece open at a time, a mode query that tells
// when the piece has played to its end) and one effect channel. Each host brings a backend;
// without a sound card the host chooses NullSound once, at start, and the game plays on.
// Every failure is silent: the game acts on no result but the mode query's "nothing open".
#include <cstdint>
#include <string>

namespace sound {

// The mode query's answer when no piece is open (the music device's "invalid device name").
constexpr int kNothingOpen = 263;

class Sound {
public:
    virtual ~Sound() = default;

    virtual void MusicStop() = 0;
    virtual void MusicClose() = 0;
    // False leaves nothing open.
    virtual bool MusicOpen(const std::string& path) = 0;
    virtual void MusicPlayFromStart() = 0;
    // 0 and "playing", or "stopped" before the play and once the piece's length has passed;
    // kNothingOpen when nothing is open.
    virtual int MusicMode(std::string& mode) = 0;
    // One effect at a time, a new one cutting off the one before: mode 0 loops, above 0
    // plays once, below 0 returns at its end.
    virtual void WavePlay(const std::string& path, int16_t mode) = 0;
    // Music and effects silent or not; what plays goes on meanwhile, so a tune comes back
    // where it would be.
    virtual void SetMuted(bool /*muted*/) {}
};

// No sound card: nothing opens and nothing sounds.
class NullSound : public Sound {
public:
    void MusicStop() override {}
    void MusicClose() override {}
    bool MusicOpen(const std::string&) override { return false; }
    void MusicPlayFromStart() override {}
    int MusicMode(std::string& mode) override {
        mode.clear();
        return kNothingOpen;
    }
    void WavePlay(const std::string&, int16_t) override {}
};

}  // namespace sound
