#pragma once
// The scripted host's sound: every music and effect command logged with its time, and a
// piece that plays for its length on the virtual clock (60 s unless the test says).
#include <map>
#include <string>

#include "platform/sound/sound.h"

namespace sound {

// What the logged sound needs of its host: the virtual clock, the log, and which files the
// test made missing (by their base name).
class SoundLog {
public:
    virtual ~SoundLog() = default;
    virtual double NowMs() = 0;
    virtual void Log(const std::string& what) = 0;
    virtual bool Missing(const std::string& fileName) const = 0;
};

class ScriptedSound : public Sound {
public:
    explicit ScriptedSound(SoundLog& host) : host_(host) {}

    void SetPieceLength(const std::string& fileName, double ms) { pieceLength_[fileName] = ms; }

    void MusicStop() override;
    void MusicClose() override;
    bool MusicOpen(const std::string& path) override;
    void MusicPlayFromStart() override;
    int MusicMode(std::string& mode) override;
    void WavePlay(const std::string& path, int16_t mode) override;

private:
    SoundLog& host_;
    std::map<std::string, double> pieceLength_;
    bool open_ = false;
    bool playing_ = false;
    double started_ = 0;
    double length_ = 0;
};

// The file name part of a path: what the log and the missing files go by.
std::string BaseName(const std::string& path);

}  // namespace sound
