// The web page's host on emscripten's HTML5 interface and a few calls into our page script
// (web/library.js). The game's blocking loops stay as they are: the build uses Asyncify and
// the wait sleeps in the browser, whose event handlers only note what happened.
#include "platform/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/m_function.h"

extern "C" {
// web/library.js
void zx_present(const uint8_t* rgba, int width, int height);
void zx_set_caption(const char* caption);
int zx_music_open(const char* path);
void zx_music_play(void);
void zx_music_stop(void);
void zx_music_close(void);
int zx_music_mode(void);
double zx_effect_play(const char* path, int loop);
void zx_stopped(int status, const char* message);
}

namespace M_Function {

namespace {

constexpr const char* kGlyphFile = "/web/glyphs.bin";
constexpr int kMusicNone = 0;
constexpr int kMusicPlaying = 2;

// The game's virtual key for a physical key position (KeyboardEvent.code), or 0.
int VirtualKeyOf(const char* code) {
    struct Entry {
        const char* code;
        int vk;
    };
    static const Entry kKeys[] = {
        {"ShiftLeft", VK_SHIFT}, {"ShiftRight", VK_SHIFT},     {"ControlLeft", VK_CONTROL},
        {"ControlRight", VK_CONTROL}, {"Escape", VK_ESCAPE},   {"Space", VK_SPACE},
        {"ArrowLeft", VK_LEFT},  {"ArrowUp", VK_UP},           {"ArrowRight", VK_RIGHT},
        {"ArrowDown", VK_DOWN},
    };
    for (const Entry& e : kKeys)
        if (std::strcmp(code, e.code) == 0) return e.vk;
    return 0;
}

WebHost* gHost = nullptr;

// Shift and Ctrl have a key on either side: the key is held while either is.
std::array<int, 256> gSidesHeld{};

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const int vk = VirtualKeyOf(e->code);
    if (!vk) return EM_FALSE;  // the browser's own keys keep working
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) return EM_TRUE;
    gHost->KeyEvent(vk, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;  // no scrolling the page with the arrows or Space
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    gHost->FocusEvent(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) gHost->FocusEvent(false);
    return EM_FALSE;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

void WebHost::Start() {
    gHost = this;
    start_ = emscripten_get_now();
    std::vector<uint8_t> table;
    std::string error;
    if (!ReadFile(kGlyphFile, table)) Fatal("the text glyphs are missing from the page's data");
    if (!font_.Load(table, error)) Fatal(error);
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, &OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, &OnKey);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, &OnFocus);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, &OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, &OnVisibility);
    focused_ = EM_ASM_INT({ return document.hasFocus() ? 1 : 0; }) != 0;
}

void WebHost::KeyEvent(int vk, bool down) {
    const size_t k = size_t(vk);
    ++keyChanges_;
    if (down) {
        ++gSidesHeld[k];
        latched_[k] = true;
    } else if (gSidesHeld[k] > 0) {
        --gSidesHeld[k];
    }
    held_[k] = gSidesHeld[k] > 0;
}

void WebHost::FocusEvent(bool focused) {
    focused_ = focused;
    // Keys let go while the page was away never send their key-up.
    if (!focused) {
        gSidesHeld.fill(0);
        held_.fill(false);
    }
}

double WebHost::NowMs() { return emscripten_get_now() - start_; }

void WebHost::WaitMs(int32_t ms) {
    const double deadline = NowMs() + ms;
    PumpEvents();
    for (;;) {
        const double remaining = deadline - NowMs();
        if (remaining <= 0) break;
        // The page's handlers run during the sleep; a timer tick due earlier cuts it short.
        const double sleep = std::max(0.0, std::min(remaining, MsUntilTick()));
        emscripten_sleep(unsigned(std::ceil(sleep)));
        PumpEvents();
    }
}

void WebHost::PumpEvents() { RunDueTimer(); }

void WebHost::AwaitKeyChange(int32_t ms, bool handleEvents) {
    // The page's key handlers run only while the game sleeps; the callers wait at most a few
    // milliseconds, so one sleep serves and the next poll sees what changed.
    const uint64_t seen = keyChanges_;
    const double deadline = NowMs() + ms;
    while (keyChanges_ == seen && NowMs() < deadline) {
        emscripten_sleep(1);
        if (handleEvents) PumpEvents();
    }
}

int16_t WebHost::KeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    const bool latched = latched_[size_t(vk)];
    latched_[size_t(vk)] = false;
    if (held_[size_t(vk)]) return int16_t(-32768);
    return latched ? 1 : 0;
}

void WebHost::ShowWindow(const std::string& caption, int w, int h) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    zx_set_caption(caption.c_str());
}

void WebHost::Present(const Image& image) {
    rgba_.resize(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t p = image.pixels[i];
        rgba_[4 * i] = uint8_t(p >> 16);
        rgba_[4 * i + 1] = uint8_t(p >> 8);
        rgba_[4 * i + 2] = uint8_t(p);
        rgba_[4 * i + 3] = 255;
    }
    zx_present(rgba_.data(), image.width, image.height);
}

std::string WebHost::ProgramDir() { return ""; }

bool WebHost::LoadPicture(const std::string& path, Image& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    if (!rgb) {
        error = std::string("cannot decode ") + path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    stbi_image_free(rgb);
    out.changed = true;
    return true;
}

bool WebHost::RasterText(const std::string& text, int points, TextMask& out) {
    return font_.Raster(text, points, out);
}

void WebHost::MusicStop() { zx_music_stop(); }
void WebHost::MusicClose() { zx_music_close(); }

bool WebHost::MusicOpen(const std::string& path) {
    // The page plays the tune rendered beside the MIDI file; it has no synthesiser of its own.
    std::string rendered = path;
    const size_t dot = rendered.rfind('.');
    if (dot != std::string::npos && rendered.substr(dot) == ".mid") rendered.replace(dot, 4, ".ogg");
    return zx_music_open(rendered.c_str()) != 0;
}

void WebHost::MusicPlayFromStart() { zx_music_play(); }

int WebHost::MusicMode(std::string& mode) {
    const int state = zx_music_mode();
    if (state == kMusicNone) {
        mode.clear();
        return kInvalidDeviceName;
    }
    mode = state == kMusicPlaying ? "playing" : "stopped";
    return 0;
}

void WebHost::WavePlay(const std::string& path, int16_t mode) {
    const double ms = zx_effect_play(path.c_str(), mode == 0 ? 1 : 0);
    // Played to its end before returning, as the desktop does; nothing else runs meanwhile.
    if (mode < 0 && ms > 0) emscripten_sleep(unsigned(std::ceil(ms)));
}

std::string WebHost::InputBox(const std::string&, const std::string&, const std::string&) {
    return std::string();
}

uint64_t WebHost::ClockSeed() {
    return uint64_t(emscripten_get_now() * 1000.0) ^ uint64_t(emscripten_date_now());
}

void WebHost::Stop(int status, const std::string& message) {
    emscripten_html5_remove_all_event_listeners();
    // The page offers a new start in a fresh instance; this one never wakes again.
    zx_stopped(status, message.c_str());
    std::abort();
}

void WebHost::EndProgram(int status) { Stop(status, ""); }

void WebHost::Fatal(const std::string& message) { Stop(1, message); }

}  // namespace M_Function
