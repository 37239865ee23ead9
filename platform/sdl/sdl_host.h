#pragma once
// The real host: an SDL window showing the game's client image, the event pump, the
// window timer, key polling, pictures, fonts, music and the input dialog.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/input/key_model.h"
#include "platform/sound/sound.h"
#include "platform/view/screen.h"

namespace dialog {
class DialogWindow;
}
namespace sound {
class SdlAudio;
}

namespace sdl {

// How the host starts: the window's size and mode, and the sound.
struct StartOptions {
    int scale = 0;  // 0: the largest whole factor that fits the desktop
    bool fullscreen = false;
    bool mute = false;  // sound off until the player turns it on
};

class SdlHost : public M_Function::Host {
public:
    SdlHost();
    ~SdlHost() override;

    // How the window starts (size, fullscreen); before ShowWindow.
    void Configure(const StartOptions& options) { options_ = options; }
    // The window's icon, pixels 0xAARRGGBB; before ShowWindow.
    void SetIcon(const M_Function::Image& icon) { icon_ = icon; }
    // Starts SDL, the font and the sound; exits with a clear message when it cannot.
    void Start();

    double NowMs() override;
    void WaitMs(int32_t ms) override;
    void PumpEvents() override;
    void AwaitKeyChange(int32_t ms, bool handleEvents) override;
    int16_t KeyState(int vk) override;
    bool HasFocus() override;
    void ShowWindow(const std::string& caption, int w, int h) override;
    void Present(const M_Function::Image& image) override;
    void SetCaptionNote(const std::string& note) override;
    void HoldNote(const std::string& text, int32_t ms) override;
    std::string ProgramDir() override;
    char PathSeparator() override;
    bool LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) override;
    bool RasterText(const std::string& text, int points, M_Function::TextMask& out) override;
    sound::Sound& Audio() override { return *sound_; }
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer) override;
    uint64_t ClockSeed() override;
    [[noreturn]] void EndProgram(int status) override;
    [[noreturn]] void Fatal(const std::string& message) override;

    // For a modal dialog's own loop: runs a due timer tick, lets an idle sound card go and
    // takes away a note whose time is up.
    void ServiceGameWindow();
    M_Function::TextRasteriser& Font() { return *font_; }
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    // The whole factor the window starts with: asked for, or the largest that fits (a
    // factor asked for that does not fit is brought down to that, with a line on stderr).
    int StartScale(int pictureWidth, int pictureHeight) const;
    // The largest whole factor of the picture in the window as it is now.
    int WindowFactor() const;
    // A point of the window in the picture's own pixels.
    SDL_Point ToPicture(int x, int y) const;
    // M: music and effects off or on; the tune goes on silently meanwhile
    // (behaviour.md [sound-off]).
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }
    // How many times the window has been sent a picture: a picture it already shows is not
    // sent again, while an exposure, a new size or fullscreen always sends it again.
    uint64_t Presents() const { return presents_; }

protected:
    void SleepForEvents(double ms) override;

private:
    // Closes the window, the sound and SDL itself; safe to call more than once.
    void ShutDown();
    void HandleEvent(const SDL_Event& e);
    // Shows the last presented image again.
    void Repaint();
    // Shows an image now: the game's picture, or the dialog drawn over it.
    void Show(const M_Function::Image& image);
    // Gamepads come and go with these events; true when e was one of them.
    bool HandlePadEvent(const SDL_Event& e);
    // The pads' buttons and sticks as they are now, into the key model.
    void ReadPads();
    // Alt+Enter and F11; true when the key was one of them.
    bool HandleWindowKey(const SDL_KeyboardEvent& key);
    // A short note over the picture, drawn by the host and never into the game's image.
    void ShowNote(const std::string& text, double ms);
    // Takes the note away once its time is up.
    void ServiceNote();
    std::string WindowTitle() const;
    // How the window is drawn: through a graphics card where there is one, else in software.
    void OpenScreen();
    // Draws what the window shows (the picture, the dialog over it, the note); `whole` the
    // bars as well.
    void Draw(bool whole);
    static int SDLCALL WatchKeys(void* self, SDL_Event* e);
    // A request to end that must be met at once: the close box's way, never returning.
    static void EndNow();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<view::Screen> screen_;      // from ShowWindow on
    int pictureWidth_ = 0, pictureHeight_ = 0;  // the window's picture size
    M_Function::Image onScreen_;                // what the window shows: the picture, or the dialog over it
    std::string caption_, captionNote_;
    M_Function::Image noteImage_;
    double noteUntil_ = -1;  // no note
    bool muted_ = false;
    std::unique_ptr<M_Function::TextRasteriser> font_;  // from Start on
    std::unique_ptr<dialog::DialogWindow> dialogWindow_;
    std::vector<SDL_GameController*> pads_;
    std::unique_ptr<sound::Sound> sound_;  // SdlAudio, or NullSound without a sound card
    sound::SdlAudio* audio_ = nullptr;     // the same SdlAudio, for the pump's service
    input::KeyModel keys_;
    StartOptions options_;
    M_Function::Image picture_;             // the game's picture as last presented
    bool pictureShown_ = false; // the window shows picture_ as it is, nothing over it
    uint64_t presents_ = 0;
    M_Function::Image icon_;
    bool dialogOver_ = false;   // the area-select panel is drawn over it
    bool pictureNew_ = false;   // presented while the panel was over it
    bool started_ = false;
};

}  // namespace sdl
