#pragma once
// The one boundary between the game and the outside world. The SDL host drives a real
// window, keyboard and sound card; the scripted host (tests and the simulator) runs the
// same game on a virtual clock with scripted keys and a log of what it was asked to do.
// The game reaches it only through M_Function (platform/m_function.h), its one door.
#include <cstdint>
#include <string>

#include "platform/image.h"
#include "platform/sound/sound.h"

namespace M_Function {

class TextRasteriser {
public:
    virtual ~TextRasteriser() = default;
    virtual bool Raster(const std::string& text, int points, TextMask& out) = 0;
};

// Window handlers the host runs from its event pump, and only there.
struct WindowHandlers {
    void (*unload)() = nullptr;  // the close request
    void (*timer)() = nullptr;   // a BGM_Check tick
};

class Host {
public:
    virtual ~Host() = default;

    // Milliseconds on a monotonic clock (virtual on the scripted host).
    virtual double NowMs() = 0;
    // ms > 0: returns when ms have passed, handling events throughout.
    virtual void WaitMs(int32_t ms) = 0;
    // One pass of the event pump: close request, repaint, due timer tick, present.
    virtual void PumpEvents() = 0;
    // Sleeps until a key goes down or up, or ms pass. With handleEvents the window's events
    // are handled as they come (a close request ends the program at once); without, they
    // wait, in their order, for the next pump.
    virtual void AwaitKeyChange(int32_t ms, bool handleEvents) = 0;
    // Key poll: 0 when up and not pressed since the previous poll of this key.
    virtual int16_t KeyState(int vk) = 0;
    // Whether the game window has the keyboard; keys read as up while it has not.
    virtual bool HasFocus() { return true; }

    virtual void ShowWindow(const std::string& caption, int clientWidth, int clientHeight) = 0;
    // Shows this image in the window now; a repaint shows it again.
    virtual void Present(const Image& image) = 0;
    // Words the caption shows after the game's own (a replay's speed); empty for none.
    virtual void SetCaptionNote(const std::string& /*note*/) {}
    // A last word over the picture, never drawn into it: shown until ms pass, a key goes
    // down or the window is closed. Runs no handler.
    virtual void HoldNote(const std::string& /*text*/, int32_t /*ms*/) {}

    // The executable's directory, as the platform reports it.
    virtual std::string ProgramDir() = 0;
    virtual char PathSeparator() { return '/'; }

    // Decodes a picture file at its own size.
    virtual bool LoadPicture(const std::string& path, Image& out, std::string& error) = 0;

    virtual bool RasterText(const std::string& text, int points, TextMask& out) = 0;
    // Told of every text printed (the scripted host records them).
    virtual void NoteText(const std::string& /*surface*/, int /*x*/, int /*y*/, uint32_t /*color*/,
                          int /*points*/, const std::string& /*text*/) {}

    // The music device and the effect channel; the null backend when there is no sound card.
    virtual sound::Sound& Audio() = 0;

    virtual std::string InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultAnswer) = 0;

    virtual uint64_t ClockSeed() = 0;

    // Ends the program with this exit status (the scripted host throws ProgramEnded).
    [[noreturn]] virtual void EndProgram(int status) = 0;
    // A clear message to the player, then a non-zero exit.
    [[noreturn]] virtual void Fatal(const std::string& message) = 0;

    // The window timer: first tick one interval after enabling; missed ticks coalesce.
    void SetTimerEnabled(bool enabled);
    bool TimerEnabled() const { return timerEnabled_; }
    void SetHandlers(const WindowHandlers& handlers) { handlers_ = handlers; }

protected:
    virtual void OnTimerChanged(bool /*enabled*/) {}
    // Runs the timer handler if a tick is due. Called by the event pumps.
    void RunDueTimer();
    // Milliseconds until the next tick (a large number when disabled).
    double MsUntilTick();
    // The close request: runs the unload handler, which ends the program.
    void RunUnload();
    // A real host's wait: pumps, sleeps for events until the next timer tick or the end,
    // and pumps again, until ms have passed.
    void PumpFor(int32_t ms);
    // Sleeps at most ms, ending early when an event comes. Hosts that wait with PumpFor
    // give it; the rounding is theirs, but it must never end a wait early.
    virtual void SleepForEvents(double /*ms*/) {}

    WindowHandlers handlers_;

private:
    bool timerEnabled_ = false;
    double timerDue_ = 0;
};

// The current host, for the door and the hosts' own tests; the game never calls it.
Host& TheHost();
void UseHost(Host* host);

}  // namespace M_Function
