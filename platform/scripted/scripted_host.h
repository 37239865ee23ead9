#pragma once
// A host on a virtual clock for tests and the simulator: time moves only when the game
// waits, keys are scripted on that clock, the window close can be scheduled, ending the
// program throws, and every music, sound, timer and text command is logged with its time.
#include <functional>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/input/key_model.h"
#include "platform/sound/scripted/scripted_sound.h"

namespace scripted {

struct ProgramEnded {
    int status;
};
struct ProgramFailed {
    std::string message;
};

class ScriptedHost : public M_Function::Host, public sound::SoundLog {
public:
    struct LogEntry {
        double t;
        std::string what;  // "midi stop", "midi open PATH", "midi play", "wave PATH 1", "timer on", "tick", "unload"...
    };
    struct TextEntry {
        double t;
        std::string surface;
        int x, y;
        uint32_t color;
        int size;
        std::string text;
    };

    ScriptedHost();

    // Script.
    void ScheduleKey(double t, int vk, bool down);
    void SetKey(int vk, bool down);  // at once (a press also latches)
    void ScheduleClose(double t);
    // Another window takes the keyboard (false) or gives it back (true) at time t.
    void ScheduleFocus(double t, bool focused);
    void QueueAnswer(const std::string& answer);  // next InputBox answer
    void SetPieceLength(const std::string& fileName, double ms) { sound_.SetPieceLength(fileName, ms); }
    void SetMissingFile(const std::string& fileName);             // music or picture that fails to open
    void SetRasteriser(M_Function::TextRasteriser* r) { rasteriser_ = r; }
    void SetProgramDir(const std::string& dir) { programDir_ = dir; }
    // The sound the game hears: the host's own logged sound, or another backend (a test's
    // real one); null goes back to the host's own.
    void UseSound(sound::Sound* audio) { audio_ = audio ? audio : &sound_; }
    // Called at the start of every wait: bots read the world state and set keys here.
    std::function<void(ScriptedHost&)> beforeWait;

    // Record.
    std::vector<LogEntry> log;
    std::vector<TextEntry> texts;
    int presents = 0;
    std::string caption;
    bool windowShown = false;

    // Entries of the log whose text starts with prefix.
    std::vector<LogEntry> LogWith(const std::string& prefix) const;
    // Adds an entry at the current time.
    void Log(const std::string& what) override;
    // Whether a file of this name is to fail to open.
    bool Missing(const std::string& fileName) const override { return missing_.count(fileName) > 0; }

    // Host.
    double NowMs() override { return now_; }
    void WaitMs(int32_t ms) override;
    void PumpEvents() override;
    void AwaitKeyChange(int32_t ms, bool handleEvents) override;
    int16_t KeyState(int vk) override;
    bool HasFocus() override;
    void ShowWindow(const std::string& caption, int w, int h) override;
    void Present(const M_Function::Image& image) override;
    std::string ProgramDir() override { return programDir_; }
    bool LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) override;
    bool RasterText(const std::string& text, int points, M_Function::TextMask& out) override;
    void NoteText(const std::string& surface, int x, int y, uint32_t color, int points,
                  const std::string& text) override;
    sound::Sound& Audio() override { return *audio_; }
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer) override;
    uint64_t ClockSeed() override { return 12345; }
    [[noreturn]] void EndProgram(int status) override;
    [[noreturn]] void Fatal(const std::string& message) override;

protected:
    void OnTimerChanged(bool enabled) override;

private:
    struct Scheduled {
        double t;
        int vk;     // -1: window close, -2: focus (down: gained)
        bool down;
    };
    void ApplyScheduled(bool includeClose);  // everything due at now_
    double NextScheduled() const;

    double now_ = 0;
    std::vector<Scheduled> schedule_;  // kept sorted by time
    input::KeyModel keys_;
    bool closePending_ = false;
    std::vector<std::string> answers_;
    std::set<std::string> missing_;
    M_Function::TextRasteriser* rasteriser_ = nullptr;
    std::string programDir_ = "/opt/zandorax";
    sound::ScriptedSound sound_{*this};
    sound::Sound* audio_ = &sound_;
};

// The file name part of a path, as the logged sound takes it.
using sound::BaseName;

}  // namespace scripted
