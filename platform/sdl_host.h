#pragma once
// The real host: an SDL window showing the game's client image, the event pump, the
// window timer, key polling, pictures, fonts, music and the input dialog.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/sdl_audio.h"
#include "platform/tap_latch.h"

namespace M_Function {

class SdlFont;

class SdlHost : public Host {
public:
    SdlHost();
    ~SdlHost() override;

    // Starts SDL, the font and the sound; exits with a clear message when it cannot.
    void Start();

    double NowMs() override;
    void WaitMs(int32_t ms) override;
    void PumpEvents() override;
    void AwaitKeyChange(int32_t ms, bool handleEvents) override;
    int16_t KeyState(int vk) override;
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

    // For a modal dialog's own loop: handles one event that belongs to the game window
    // (close, exposure), then runs a due timer tick.
    void HandleGameWindowEvent(const SDL_Event& e);
    void ServiceGameWindow();
    SdlFont& Font() { return *font_; }

private:
    // Closes the window, the sound and SDL itself; safe to call more than once.
    void ShutDown();
    void HandleEvent(const SDL_Event& e);
    // Shows the last presented image again.
    void Repaint();
    static int SDLCALL WatchKeys(void* self, SDL_Event* e);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SdlFont> font_;
    SdlAudio audio_;
    TapLatch latched_;
    uint64_t keyChanges_ = 0;  // key presses and releases seen as events are gathered
    Uint64 perfFreq_ = 1;
    Uint64 perfStart_ = 0;
    bool started_ = false;
};

}  // namespace M_Function
