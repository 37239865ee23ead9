#pragma once
// Recording a game and playing it back. Both stand between the game and its host as its
// input source (M_Function::UseInputSource) and look at the world after every frame.
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>

#include "platform/files/files.h"
#include "platform/m_function.h"
#include "replay/replay_file.h"

namespace Replay {

// Exit statuses of a replay: it matched, it differs, or the file cannot be used.
constexpr int kReplayMatches = 0;
constexpr int kReplayDiffers = 1;
constexpr int kReplayUnusable = 2;

// The 16-bit frame hash kept in a replay.
uint16_t FrameHash();

class Session : public M_Function::InputSource {
public:
    virtual void OnFrame() = 0;
};

// Makes session the game's input source and frame observer; nullptr detaches.
void Attach(Session* session);

// Records what the host answers; the file is written when the program ends, however it
// ends short of being killed outright, and replaces an earlier file of that name only once
// it is written whole.
class Recorder : public Session {
public:
    // Makes its temporary file beside path at once, so a path that cannot be written is
    // known before play.
    bool Open(const std::string& path, std::string& error);
    const ReplayData& Data() const { return data_; }

    uint64_t Seed() override;
    int16_t KeyState(int vk) override;
    std::string Answer(const std::string& prompt, const std::string& title,
                       const std::string& defaultAnswer) override;
    void Finish(Ending why) override;
    void OnFrame() override;

private:
    std::string path_;
    files::ReplacingFile file_;
    ReplayData data_;
    bool finished_ = false;
};

// Replay speeds, stepped through by Tab in a window.
constexpr int kSpeeds[] = {1, 2, 4, 8};
// Keys polled with no answer changing and no frame played for this much of the game's time
// is idle: the rest of that stretch passes at once.
constexpr int32_t kIdleMs = 2000;
// How long a window shows whether the replay matched before it closes.
constexpr int32_t kVerdictMs = 2000;
constexpr int32_t kWatchMs = 40;

// Answers the game from a replay and checks every frame against it. It ends the program
// when the recording runs out or the game ends itself: kReplayMatches after printing the
// final state to out, or kReplayDiffers with a message on err when the frames do not add
// up; at the first frame whose hash differs it ends with kReplayDiffers at once; when a key
// is polled more often than the frames played so far allow (MostPolls), with
// kReplayUnusable. Closing the window, like Esc, stops it with kReplayMatches. What happens
// never depends on the speed: only the waits change.
class Player : public Session {
public:
    // live: in a window, where Esc stops the replay, Tab steps its speed and the caption
    // says which; the verdict stays on the picture for a moment at the end.
    Player(ReplayData data, bool live, std::ostream& out, std::ostream& err);

    uint64_t Seed() override { return data_.seed; }
    int16_t KeyState(int vk) override;
    std::string Answer(const std::string& prompt, const std::string& title,
                       const std::string& defaultAnswer) override;
    int32_t WaitTime(int32_t ms) override;
    int32_t WatchEveryMs() override { return live_ ? kWatchMs : 0; }
    // Esc and Tab, read from the host: taps count within a frame, so every 40 ms.
    void Watch() override;
    void Finish(Ending why) override;
    void OnFrame() override;

    int Frames() const { return frames_; }
    int Speed() const { return kSpeeds[speed_]; }
    // Starts at one of kSpeeds; false for any other.
    bool SetSpeed(int speed);

private:
    struct Stream {
        size_t run = 0;     // index into the key's runs
        uint32_t used = 0;  // answers given from that run
        bool polled = false;
        bool down = false;  // the last answer
        uint64_t polls = 0; // answers given in all
    };
    void ShowSpeed();
    [[noreturn]] void RanOut();
    [[noreturn]] void Stopped();
    [[noreturn]] void Stop(int status, const std::string& verdict);

    ReplayData data_;
    bool live_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<int, Stream> streams_;
    size_t nextAnswer_ = 0;
    int frames_ = 0;
    size_t speed_ = 0;  // index into kSpeeds
    bool tabWasDown_ = false;
    bool captionShown_ = false;
    bool polled_ = false;   // keys were polled since the last wait
    bool changed_ = false;  // and one of them answered otherwise than before
    int32_t idleMs_ = 0;
};

}  // namespace Replay
