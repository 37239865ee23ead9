#pragma once
// The web page's host: the game's picture on a canvas, keys from the page, the window timer
// and input handled inside the wait's browser sleep, text from baked glyphs, pictures
// decoded in the game, music and effects through the page's Web Audio player, gamepads
// through the browser's gamepad interface, and the area select drawn over the picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/input/key_model.h"
#include "platform/sound/web/web_sound.h"
#include "platform/text/baked/baked_font.h"
#include "platform/view/note.h"

namespace web {

class WebHost : public M_Function::Host {
public:
    // Hooks the page's keys and focus and reads the baked glyphs; a clear message when it cannot.
    void Start();
    // Hands the page the game's rules its scripts follow too: the key codes its touch
    // buttons press, the ship's step that touch steering counts in, the sound's quiet time,
    // and what a replay file starts with and how large it may be, which the page checks
    // before it reads a file.
    void TellPageRules(int shipStep, size_t replayBytes, const std::string& replayStart);
    // A replay file being checked before play, done of total bytes read: told to the page,
    // which runs a moment each time.
    void ReplayChecking(uint64_t done, uint64_t total);
    // A short note over the picture (the sound switched off or on), as the desktop shows it.
    void ShowNote(const std::string& text, double ms);

    double NowMs() override;
    void WaitMs(int32_t ms) override;
    void PumpEvents() override;
    void AwaitKeyChange(int32_t ms, bool handleEvents) override;
    int16_t KeyState(int vk) override;
    bool HasFocus() override {
        TakeKeys();
        return keys_.Focused();
    }
    void ShowWindow(const std::string& caption, int w, int h) override;
    void Present(const M_Function::Image& image) override;
    std::string ProgramDir() override;
    bool LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) override;
    bool RasterText(const std::string& text, int points, M_Function::TextMask& out) override;
    sound::Sound& Audio() override { return sound_; }
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer) override;
    uint64_t ClockSeed() override;
    [[noreturn]] void EndProgram(int status) override;
    [[noreturn]] void Fatal(const std::string& message) override;

    // From the page's event handlers, which run while the game sleeps: the keyboard's keys
    // and the touch screen's (a side of their own, so the keyboard letting go of a key never
    // lets go of one a finger holds).
    void KeyEvent(int vk, bool down, input::KeySide side);
    // The page asks the game to close, as the desktop's window manager does.
    void CloseRequest();
    void FocusEvent(bool focused);
    // The open area-select panel, which takes the page's keys and pointer; null when none.
    dialog::InputDialog* Dialog() { return dialog_; }

protected:
    void SleepForEvents(double ms) override;

private:
    [[noreturn]] void Stop(int status, const std::string& message);
    // Applies the keys noted since the game last looked, stamped with the time it looks.
    void TakeKeys();
    // The keys, then the gamepads; a button's press latches its key, or is the open dialog's key.
    void ReadInput();
    void Show(const M_Function::Image& image);
    // The rows [first, end) of the game's picture that changed since it was last presented.
    struct Rows {
        int first;
        int end;
    };
    // Makes picture_ the game's picture, copying only the rows that changed.
    Rows TakePicture(const M_Function::Image& image);
    // A pixel of ours (0x00RRGGBB) in the canvas's order: R, G, B, 255 in memory.
    static uint32_t CanvasPixel(uint32_t p) {
        return 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
    // Shows the last picture again (under the panel when it is open).
    void Repaint();
    // Takes the note away once its time is up; how long it has yet (a large number: none).
    void ServiceNote();
    double MsUntilNoteEnds();

    text::BakedFont font_;
    dialog::InputDialog* dialog_ = nullptr;
    M_Function::Image picture_;             // the game's picture as last presented, under the panel
    bool pictureNew_ = false;   // presented while the panel was over it
    struct PendingKey {
        int vk;
        bool down;
        input::KeySide side;
    };
    std::vector<PendingKey> pendingKeys_;
    input::KeyModel keys_;
    sound::WebSound sound_;
    bool closeRequested_ = false;
    double start_ = 0;
    int shownWidth_ = 0;          // the picture the canvas holds: its size (0: none)
    int shownHeight_ = 0;
    std::vector<uint32_t> rgba_;  // and its pixels, in the canvas's byte order
    bool shownIsPicture_ = false;  // the canvas holds picture_ as it is (no note, no panel)
    std::string noteText_;
    view::NotePixels note_;        // drawn for the picture it is shown over
    double noteUntil_ = -1;        // no note
    std::vector<uint32_t> noted_;  // the picture with the note put in
};

}  // namespace web
