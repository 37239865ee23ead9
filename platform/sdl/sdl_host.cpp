// The real host on SDL2: one window that shows the game's client image, an event pump
// that sleeps instead of spinning, key polling with a press latch, pictures, fonts, sound.
#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/dialog/sdl/sdl_dialog.h"
#include "platform/files/files.h"
#include "platform/input/pad_map.h"
#include "platform/m_function.h"
#include "platform/picture/decode_picture.h"
#include "platform/picture/picture_size.h"
#include "platform/sdl/base/end_requests.h"
#include "platform/sdl/base/sdl_clock.h"
#include "platform/sdl/base/x11_errors.h"
#include "platform/sdl/wrap_text.h"
#include "platform/sound/sdl_mixer/sdl_audio.h"
#include "platform/text/game_font.h"
#include "platform/view/fill_rule.h"
#include "platform/view/note.h"
#include "platform/view/sdl_gpu/gpu_screen.h"
#include "platform/view/sdl_surface/surface_screen.h"

namespace sdl {

namespace {

static_assert(int(input::PadButton::A) == SDL_CONTROLLER_BUTTON_A && int(input::PadButton::Back) == SDL_CONTROLLER_BUTTON_BACK &&
              int(input::PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              int(input::PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              input::kPadButtons == SDL_CONTROLLER_BUTTON_MAX - 6,
              "the pad table follows SDL's button order");
constexpr size_t kMaxPictureBytes = 16u << 20;
// Room for a window frame and caption around the picture (behaviour.md [window-size]).
constexpr int kFrameWidth = 16, kFrameHeight = 64;

// The game's virtual-key code for a physical key, or 0, and which of a pair it is.
int VirtualKeyOf(SDL_Scancode sc, input::KeySide& side) {
    side = sc == SDL_SCANCODE_RSHIFT || sc == SDL_SCANCODE_RCTRL ? input::KeySide::Right : input::KeySide::Left;
    switch (sc) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return M_Function::VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return M_Function::VK_CONTROL;
        case SDL_SCANCODE_TAB: return M_Function::VK_TAB;
        case SDL_SCANCODE_ESCAPE: return M_Function::VK_ESCAPE;
        case SDL_SCANCODE_SPACE: return M_Function::VK_SPACE;
        case SDL_SCANCODE_LEFT: return M_Function::VK_LEFT;
        case SDL_SCANCODE_UP: return M_Function::VK_UP;
        case SDL_SCANCODE_RIGHT: return M_Function::VK_RIGHT;
        case SDL_SCANCODE_DOWN: return M_Function::VK_DOWN;
        default: return 0;
    }
}

// The host that Start started, for a request to end that comes from outside any call of ours.
SdlHost* gStarted = nullptr;

[[noreturn]] void NoDisplay(const std::string& reason) {
    std::fprintf(stderr, "zandorax: cannot open a display: %s\n", reason.c_str());
    std::exit(1);
}

}  // namespace

SdlHost::SdlHost() : sound_(std::make_unique<sound::NullSound>()) {}

SdlHost::~SdlHost() { ShutDown(); }

void SdlHost::ShutDown() {
    if (!started_) return;
    started_ = false;
    if (gStarted == this) gStarted = nullptr;
    SDL_DelEventWatch(&SdlHost::WatchKeys, this);
    sound_ = std::make_unique<sound::NullSound>();
    audio_ = nullptr;
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    // behaviour.md [destroyed-window]: SDL would hang letting go of the vanished window.
    if (WindowDestroyedFromOutside()) return;
    dialogWindow_.reset();
    screen_.reset();  // its renderer, if any, before the window
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    font_.reset();
    SDL_Quit();
}

void SdlHost::Start() {
    PassLateX11Wakeups();  // before SDL's own X error handler, which falls back to ours
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The area-select panel, a small window, draws in software; a player may still choose
    // (SDL_RENDER_DRIVER). The game window's pixels are SDL's own, not a renderer's.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) NoDisplay(SDL_GetError());
    started_ = true;
    gStarted = this;
    TakeEndRequests(&SdlHost::EndNow);
    // Without a display SDL falls back to drivers that show nothing: the game would run
    // unseen, with no window to close, for ever. Those are only for a player who asks
    // (behaviour.md [no-display]).
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!(chosen && *chosen) && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        ShutDown();
        const char* display = SDL_getenv("DISPLAY");
        NoDisplay(display && *display ? std::string("no X server answers at ") + display
                                      : std::string("DISPLAY is not set"));
    }
    SdlClockMs();  // the clock counts from here
    std::string error;
    font_ = text::OpenGameFont(error);
    if (!font_) Fatal(error);
    // No sound card is no reason to stop: the game plays on silently, on the null sound.
    if (auto audio = std::make_unique<sound::SdlAudio>(); audio->Open()) {
        audio_ = audio.get();
        sound_ = std::move(audio);
    }
    if (options_.mute) SetMuted(true);
    // Pads are welcome, not needed. Those already plugged in arrive as "added" events too.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_AddEventWatch(&SdlHost::WatchKeys, this);
}

int SDLCALL SdlHost::WatchKeys(void* data, SDL_Event* e) {
    // Runs as events are gathered, so a tap between two polls is still seen by the next poll
    // (behaviour.md [key-latch]).
    auto& host = *static_cast<SdlHost*>(data);
    if ((e->type == SDL_KEYDOWN || e->type == SDL_KEYUP) && !e->key.repeat) {
        input::KeySide side = input::KeySide::Left;
        if (const int vk = VirtualKeyOf(e->key.keysym.scancode, side))
            host.keys_.Change(vk, e->type == SDL_KEYDOWN, side, host.NowMs());
    } else if (e->type == SDL_CONTROLLERBUTTONDOWN && e->cbutton.button < input::kPadButtons) {
        host.keys_.PadPress(input::PadButton(e->cbutton.button), host.NowMs());
    } else if (e->type == SDL_WINDOWEVENT && host.window_ && e->window.windowID == SDL_GetWindowID(host.window_)) {
        if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) host.keys_.SetFocus(true);
        if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) host.keys_.SetFocus(false);
    }
    return 1;
}

double SdlHost::NowMs() { return SdlClockMs(); }

bool SdlHost::HandlePadEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
        }
        return true;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                break;
            }
        }
        return true;
    }
    return false;
}

void SdlHost::ReadPads() {
    std::vector<input::PadState> states(pads_.size());
    for (size_t i = 0; i < pads_.size(); ++i) {
        for (int b = 0; b < input::kPadButtons; ++b)
            states[i].buttons[size_t(b)] = SDL_GameControllerGetButton(pads_[i], SDL_GameControllerButton(b)) != 0;
        states[i].leftX = SDL_GameControllerGetAxis(pads_[i], SDL_CONTROLLER_AXIS_LEFTX);
        states[i].leftY = SDL_GameControllerGetAxis(pads_[i], SDL_CONTROLLER_AXIS_LEFTY);
    }
    keys_.SetPads(states);  // the presses came as events, latched by the key watch
}

void SdlHost::HandleEvent(const SDL_Event& e) {
    if (HandlePadEvent(e)) return;
    if (e.type == SDL_QUIT) {
        RunUnload();
    } else if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_)) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            RunUnload();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            Repaint();
        }
    } else if (e.type == SDL_KEYDOWN && window_ && e.key.windowID == SDL_GetWindowID(window_)) {
        if (!HandleWindowKey(e.key) && e.key.keysym.sym == SDLK_m && !e.key.repeat &&
            !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) {
            SetMuted(!muted_);
            ShowNote(view::SoundNote(muted_), view::kNoteMs);
        }
    }
}

bool SdlHost::HandleWindowKey(const SDL_KeyboardEvent& key) {
    const bool altEnter = (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
                          (key.keysym.mod & KMOD_ALT) != 0;
    if (key.repeat || !(altEnter || key.keysym.sym == SDLK_F11)) return false;
    SetFullscreen(!Fullscreen());
    return true;
}

bool SdlHost::Fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlHost::SetFullscreen(bool on) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "zandorax: cannot switch fullscreen: %s\n", SDL_GetError());
        return;
    }
    // On the whole screen the pointer only hides the picture (behaviour.md [fullscreen]).
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    Repaint();
}

int SdlHost::StartScale(int w, int h) const {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return options_.scale > 0 ? options_.scale : 1;
    const int fits = std::min(view::kMaxWholeFactor, view::WholeFactor(usable.w - kFrameWidth, usable.h - kFrameHeight, w, h));
    if (options_.scale == 0) return fits;
    if (options_.scale <= fits) return options_.scale;
    std::fprintf(stderr, "zandorax: --scale %d is larger than the desktop (%d x %d); using %d\n", options_.scale,
                 usable.w, usable.h, fits);
    return fits;
}

int SdlHost::WindowFactor() const {
    int w = 0, h = 0;
    if (!window_ || onScreen_.width <= 0) return 1;
    SDL_GetWindowSize(window_, &w, &h);
    return view::WholeFactor(w, h, onScreen_.width, onScreen_.height);
}

SDL_Point SdlHost::ToPicture(int x, int y) const {
    const view::Rect shown = screen_ ? screen_->Shown() : view::Rect{};
    if (shown.w <= 0 || shown.h <= 0) return {x, y};
    return {int(std::floor(double(x - shown.x) * onScreen_.width / shown.w)),
            int(std::floor(double(y - shown.y) * onScreen_.height / shown.h))};
}

void SdlHost::SetMuted(bool muted) {
    muted_ = muted;
    sound_->SetMuted(muted);
}

void SdlHost::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    ServiceGameWindow();
}

void SdlHost::ServiceGameWindow() {
    RunDueTimer();
    if (audio_) audio_->Service();
    ServiceNote();
}

void SdlHost::WaitMs(int32_t ms) { PumpFor(ms); }

void SdlHost::SleepForEvents(double ms) {
    // A note's end is a change to show; rounding the timeout up keeps the wait from ending early.
    if (noteUntil_ >= 0) ms = std::min(ms, std::max(0.0, noteUntil_ - NowMs()));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::ceil(ms)))) HandleEvent(e);
}

void SdlHost::AwaitKeyChange(int32_t ms, bool handleEvents) {
    const uint64_t seen = keys_.Changes();
    const double deadline = NowMs() + ms;
    std::vector<SDL_Event> held;
    // Sleeping in SDL's own wait wakes on the key's event at once; the key watch counts it.
    for (;;) {
        const double remaining = deadline - NowMs();
        if (keys_.Changes() != seen || remaining <= 0) break;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, int(std::ceil(remaining)))) continue;
        if (handleEvents) {
            HandleEvent(e);
        } else {
            held.push_back(e);
        }
    }
    if (held.empty()) return;
    // Put back what was taken, behind nothing newer: take the rest too and requeue in order.
    SDL_Event e;
    while (SDL_PollEvent(&e)) held.push_back(e);
    SDL_PeepEvents(held.data(), int(held.size()), SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool SdlHost::HasFocus() {
    SDL_PumpEvents();
    return keys_.Focused();
}

int16_t SdlHost::KeyState(int vk) {
    SDL_PumpEvents();
    ReadPads();
    return keys_.Poll(vk, NowMs());
}

void SdlHost::ShowWindow(const std::string& caption, int w, int h) {
    if (!window_) {
        // The picture is w x h; the window is a whole multiple of it and may be resized,
        // never below one to one.
        const int scale = StartScale(w, h);
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        caption_ = caption;
        window_ = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale,
                                   h * scale, flags);
        if (!window_) Fatal(std::string("cannot open the game window: ") + SDL_GetError());
        onScreen_.width = w;
        onScreen_.height = h;
        onScreen_.pixels.assign(size_t(w) * size_t(h), 0);
        // Before the window is watched: an OpenGL renderer makes the X window anew, and the
        // one it replaces must not read as closed from outside.
        OpenScreen();
        WatchX11Window(window_);
        SDL_SetWindowMinimumSize(window_, w, h);
        if (!icon_.pixels.empty()) {
            if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(icon_.pixels.data(), icon_.width, icon_.height,
                                                                       32, icon_.width * 4, SDL_PIXELFORMAT_ARGB8888)) {
                SDL_SetWindowIcon(window_, icon);
                SDL_FreeSurface(icon);
            }
        }
        if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
        // --mute says so as the window opens, for longer: the player is still finding the window.
        if (muted_) ShowNote(view::SoundNote(true), view::kStartNoteMs);
    }
    caption_ = caption;
    SDL_SetWindowTitle(window_, WindowTitle().c_str());
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    Repaint();
}

void SdlHost::Present(const M_Function::Image& image) {
    // The game redraws whole frames that often come out the same (a still screen, a frame
    // where nothing moved); sending those again would cost a scaled copy of the whole window.
    if (pictureShown_ && image.width == picture_.width && image.height == picture_.height &&
        image.pixels == picture_.pixels)
        return;
    picture_ = image;  // the dialog draws over it; a repaint shows it again
    if (dialogOver_) {
        pictureNew_ = true;  // the dialog shows it, with itself on top
        return;
    }
    Show(picture_);
}

void SdlHost::Show(const M_Function::Image& image) {
    // The window's picture has one size; another is not ours to show.
    pictureShown_ = false;
    if (!screen_ || image.width != onScreen_.width || image.height != onScreen_.height) return;
    if (&image != &onScreen_) onScreen_.pixels = image.pixels;
    pictureShown_ = &image == &picture_;
    Draw(false);
}

void SdlHost::Repaint() { Draw(true); }

void SdlHost::OpenScreen() {
    // A graphics card scales for nothing. Without one, or where OpenGL would itself be
    // software, drawing straight into the window's pixels costs least and keeps the OpenGL
    // stack (tens of megabytes) out of the process. A player may choose (SDL_RENDER_DRIVER).
    const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
    const std::string driver = chosen ? chosen : "";
    std::string why;
    if (!driver.empty() ? driver != "software" : view::MayHaveGraphicsCard()) {
        screen_ = view::OpenGpuScreen(window_, driver, driver.empty(), why);
        if (!screen_ && !driver.empty())
            std::fprintf(stderr, "zandorax: cannot draw with %s (%s); drawing in software\n", driver.c_str(),
                         why.c_str());
    }
    if (!screen_) screen_ = std::make_unique<view::SurfaceScreen>(window_);
}

void SdlHost::Draw(bool whole) {
    if (!screen_ || onScreen_.pixels.empty()) return;
    // behaviour.md [fill]: whole factors while they fill the window or screen, else one
    // more by nearest neighbour and smoothly down from there.
    const view::Picture picture{onScreen_.pixels.data(), onScreen_.width, onScreen_.height};
    view::Picture note;
    if (noteUntil_ >= 0 && !noteImage_.pixels.empty())
        note = {noteImage_.pixels.data(), noteImage_.width, noteImage_.height};
    if (!screen_->Show(picture, note, whole) && screen_->Name() != "software") {
        // A graphics card that fails (a lost device, a driver's fault) leaves the drawing to software.
        std::fprintf(stderr, "zandorax: drawing with %s failed (%s); drawing in software\n", screen_->Name().c_str(),
                     SDL_GetError());
        screen_ = std::make_unique<view::SurfaceScreen>(window_);
        screen_->Show(picture, note, true);
    }
    ++presents_;
}

std::string SdlHost::WindowTitle() const { return captionNote_.empty() ? caption_ : caption_ + " - " + captionNote_; }

void SdlHost::SetCaptionNote(const std::string& note) {
    captionNote_ = note;
    if (window_) SDL_SetWindowTitle(window_, WindowTitle().c_str());
}

void SdlHost::ShowNote(const std::string& text, double ms) {
    M_Function::TextMask mask;
    if (!font_ || !font_->Raster(text, view::kNotePoints, mask) || mask.width <= 0) return;
    view::NotePixels note = view::DrawNote(mask.on, mask.width, mask.height, onScreen_.width);
    noteImage_.width = note.width;
    noteImage_.height = note.height;
    noteImage_.pixels = std::move(note.pixels);
    noteUntil_ = NowMs() + ms;
    Repaint();
}

void SdlHost::ServiceNote() {
    if (noteUntil_ < 0 || NowMs() < noteUntil_) return;
    noteUntil_ = -1;
    Repaint();
}

void SdlHost::HoldNote(const std::string& text, int32_t ms) {
    if (!window_) return;
    ShowNote(text, ms);
    const double until = NowMs() + ms;
    // Closing the window or any key ends it; nothing else is handled.
    for (;;) {
        const double remaining = until - NowMs();
        if (remaining <= 0) break;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, int(std::ceil(remaining)))) continue;
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            break;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            Repaint();
    }
}

std::string SdlHost::ProgramDir() {
    std::string dir = ".";
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    // Windows ends the path with a backslash; the data's path is joined with the system's own
    // separator (PathSeparator), so a message names it as the player writes it. A drive's
    // root keeps its separator.
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\') && dir[dir.size() - 2] != ':') dir.pop_back();
    // The build tree keeps data/ beside the program; an installed tree keeps it in
    // share/zandorax/ beside bin/, found from here so the whole tree may move.
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(fs::path(dir) / "data", ec)) {
        const fs::path installed = (fs::path(dir) / ZX_DATA_FROM_BIN).lexically_normal();
        if (fs::is_directory(installed / "data", ec)) {
            dir = installed.string();
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        }
    }
    return dir;
}

char SdlHost::PathSeparator() { return char(std::filesystem::path::preferred_separator); }

bool SdlHost::LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) {
    std::vector<uint8_t> bytes;
    // A huge picture would freeze the game and take gigabytes: weighed before it is decoded.
    if (!files::ReadDataFile(path, kMaxPictureBytes, bytes, error)) return false;
    return picture::WeighPicture(bytes, error) && picture::DecodePicture(bytes, out, error);
}

bool SdlHost::RasterText(const std::string& text, int points, M_Function::TextMask& out) {
    return font_ && font_->Raster(text, points, out);
}

uint64_t SdlHost::ClockSeed() {
    return uint64_t(std::time(nullptr)) ^ (SDL_GetPerformanceCounter() << 1);
}

void SdlHost::EndNow() {
    if (gStarted) gStarted->RunUnload();
}

void SdlHost::EndProgram(int status) {
    ShutDown();
    std::exit(status);
}

void SdlHost::Fatal(const std::string& message) {
    std::fprintf(stderr, "zandorax: %s\n", message.c_str());
    // The box is as wide as its longest line: wrapped, a long path still fits an 800 x 600 screen.
    EndRequestsEndTheBox();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZANDORAX", WrapText(message, 56).c_str(), window_);
    ShutDown();
    std::exit(1);
}

}  // namespace sdl
