#pragma once
// The game's one door to the outside world: waiting, key polling, the window and its
// image, pictures, text, the program directory, music, wave effects, the music timer,
// random numbers, the input dialog and ending the program. Everything goes through the
// current host (platform/host.h), so the same game code runs on the SDL host and on the
// scripted host of the tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/image.h"

namespace M_Function {

// Virtual-key codes of the keys the game polls.
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_TAB = 9;  // replays only: steps the speed
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;

// Nonzero when the key is down now or went down since the previous poll of it.
int16_t GetAsyncKeyState(int vk);
inline bool KeyDown(int vk) { return GetAsyncKeyState(vk) != 0; }
// False while another window has the keyboard: play pauses then.
bool WindowHasFocus();

// At least ms milliseconds pass while the window's events are handled; 0 or less returns
// at once and handles nothing.
void Wait(int32_t ms);
// One pass of the window's event pump.
void DoEvents();
// The pause of the loops that wait for keys to be let go: sleeps until a key goes down or
// up, or at most kKeyWaitMs. With handleEvents the window's events are handled meanwhile;
// without, none is (they wait for the next pump).
constexpr int32_t kKeyWaitMs = 15;
void WaitForKeyChange(bool handleEvents);

// The window and its image. The image is presented whenever it changed before the game
// waits, pumps events or asks for input, and after a window handler ran.
void SetWindowImage(Image* image);
void ShowWindow(const std::string& caption, int clientWidth, int clientHeight);
// Window handlers, run only from the event pump: the close request and a timer tick.
void SetWindowHandlers(void (*unload)(), void (*timer)());
// Shows the window's image now.
void RefreshWindow();

// Decodes a picture file at its own size; false with a reason.
bool LoadPicture(const std::string& path, Image& out, std::string& error);
// Rasterises a line of text in the game's face; false when there is no face (the mask
// then still holds the line height). NoteText tells the host what was printed where.
bool RasterText(const std::string& text, int points, TextMask& out);
void NoteText(const std::string& surface, int x, int y, uint32_t color, int points,
              const std::string& text);

// The program directory with exactly one trailing separator.
std::string AppDir();
// AppDir, the asset folder and a file name, with this platform's separator.
std::string AssetPath(const std::string& file);

// Empty path: stop and close the music. Otherwise stop, close, open and play it from the start.
void PlayMidi(const std::string& path);
// Plays the open piece again from its start.
void RestartMusic();
// Mode 0 loops, above 0 plays once in the background, below 0 plays once and returns after.
void PlayWave(const std::string& path, int16_t mode);

// The music device's mode query: 0 with the mode text in reply (at most kMusicModeLength
// characters, "stopped" once the piece has ended), or 263 when nothing is open.
constexpr int kInvalidDeviceName = 263;
constexpr size_t kMusicModeLength = 15;
int QueryMusicMode(std::string& reply);

// The window timer BGM_Check (interval 1000 ms); its handler is the game's.
void SetBGMCheckEnabled(bool enabled);
bool BGMCheckEnabled();

// Uniform in [0, 1).
double Rnd();
uint64_t ClockSeed();  // a seed from the clock
void RandomizeWith(uint64_t seed);

// A number of digits with at most one point and an exponent (no sign, no blanks) as the
// nearest double, whatever the locale; std::errc::result_out_of_range when it is too large
// or too small for one.
std::errc ReadDecimal(const std::string& number, double& value);

// The modal input dialog. Cancel gives an empty answer.
std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& defaultAnswer);

// What decides a game from outside its rules: the random seed, every key poll's answer and
// the dialog's answers. A replay records them as they pass, or gives them back from a file
// in place of the host; either may also stretch the game's waits.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual uint64_t Seed() = 0;
    virtual int16_t KeyState(int vk) = 0;
    virtual std::string Answer(const std::string& prompt, const std::string& title,
                               const std::string& defaultAnswer) = 0;
    // How long a wait of ms (or the pause of WaitForKeyChange) really waits; 0 only pumps.
    virtual int32_t WaitTime(int32_t ms) { return ms; }
    // A source with keys of its own (a replay's viewer) is called at least this often
    // through a wait, so a tap is not missed during a long one; 0: never.
    virtual int32_t WatchEveryMs() { return 0; }
    virtual void Watch() {}
    // The program is about to end: on its own, because the window was closed, or on a
    // failure about to be reported.
    enum class Ending { Program, WindowClosed, Failure };
    virtual void Finish(Ending /*why*/) {}
};
// nullptr: the host answers.
void UseInputSource(InputSource* source);

// Ends the program at once (shuts the platform down first).
[[noreturn]] void EndProgram();
// A clear message to the player, then the program ends with a failure status.
[[noreturn]] void Fatal(const std::string& message);

}  // namespace M_Function
