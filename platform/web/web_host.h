#pragma once
// The web page's host: the game's picture on a canvas, keys from the page, the window timer
// and input handled inside the wait's browser sleep, text from baked glyphs, pictures
// decoded in the game, music and effects through the page's Web Audio player, gamepads
// through the browser's gamepad interface, and the area select drawn over the picture.
#include <array>
#include <string>
#include <vector>

#include "platform/text/baked_font.h"
#include "platform/host.h"
#include "platform/input/pad_map.h"

namespace M_Function {

class WebHost : public Host {
public:
    // Hooks the page's keys and focus and reads the baked glyphs; a clear message when it cannot.
    void Start();

    double NowMs() override;
    void WaitMs(int32_t ms) override;
    void PumpEvents() override;
    void AwaitKeyChange(int32_t ms, bool handleEvents) override;
    int16_t KeyState(int vk) override;
    bool HasFocus() override { return focused_; }
    void ShowWindow(const std::string& caption, int w, int h) override;
    void Present(const Image& image) override;
    std::string ProgramDir() override;
    bool LoadPicture(const std::string& path, Image& out, std::string& error) override;
    bool RasterText(const std::string& text, int points, TextMask& out) override;
    void MusicStop() override;
    void MusicClose() override;
    bool MusicOpen(const std::string& path) override;
    void MusicPlayFromStart() override;
    int MusicMode(std::string& mode) override;
    void WavePlay(const std::string& path, int16_t mode) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer) override;
    uint64_t ClockSeed() override;
    [[noreturn]] void EndProgram(int status) override;
    [[noreturn]] void Fatal(const std::string& message) override;

    // From the page's event handlers, which run while the game sleeps.
    void KeyEvent(int vk, bool down);
    // The touch screen's keys: a source of their own, so the keyboard letting go of a key
    // never lets go of one a finger holds.
    void TouchKey(int vk, bool down);
    // The page asks the game to close, as the desktop's window manager does.
    void CloseRequest();
    void FocusEvent(bool focused);
    // The open area-select panel, which takes the page's keys and pointer; null when none.
    InputDialog* Dialog() { return dialog_; }

private:
    [[noreturn]] void Stop(int status, const std::string& message);
    // Reads the gamepads; a button's press latches its key, or is the open dialog's key.
    void SamplePads();
    void Show(const Image& image);

    BakedFont font_;
    InputDialog* dialog_ = nullptr;
    Image picture_;             // the game's picture as last presented, under the panel
    bool pictureNew_ = false;   // presented while the panel was over it
    std::vector<PadState> pads_;
    std::array<bool, 256> held_{};
    std::array<bool, 256> latched_{};
    std::array<int, 256> touchHeld_{};
    bool closeRequested_ = false;
    bool focused_ = true;
    uint64_t keyChanges_ = 0;
    double start_ = 0;
    int shownWidth_ = 0;          // the picture the canvas holds: its size (0: none)
    int shownHeight_ = 0;
    std::vector<uint32_t> rgba_;  // and its pixels, in the canvas's byte order
};

}  // namespace M_Function
