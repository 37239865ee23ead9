// The web page's host on emscripten's HTML5 interface and a few calls into our page script
// (web/library.js). The game's blocking loops stay as they are: the build uses Asyncify and
// the wait sleeps in the browser, whose event handlers only note what happened.
#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/picture/decode_picture.h"
#include "platform/dialog/input_dialog.h"
#include "platform/m_function.h"
#include "platform/view/fill_rule.h"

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
int zx_pad_count(void);
int zx_pad_read(int index, uint8_t* buttons, int buttonCount, double* axes);
void zx_stopped(int status, const char* message);
void zx_sleep(int ms);
void zx_wake(void);
void zx_page_hooks(void);
void zx_sound_toggle(void);
void zx_dialog_shown(int open, const char* text);
}

namespace M_Function {

namespace {

constexpr const char* kGlyphFile = "/web/glyphs.bin";
constexpr int kMusicNone = 0;
constexpr int kMusicPlaying = 2;
// How often gamepads, which send no events, are read while the game waits for a change.
constexpr double kPadPollMs = 16;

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

// The browser's "standard" gamepad layout, button by button, in our table's terms.
constexpr PadButton kStandardButtons[] = {
    PadButton::A,         PadButton::B,          PadButton::X,          PadButton::Y,
    PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::Count, PadButton::Count,  // triggers
    PadButton::Back,      PadButton::Start,      PadButton::LeftStick,  PadButton::RightStick,
    PadButton::DpadUp,    PadButton::DpadDown,   PadButton::DpadLeft,   PadButton::DpadRight,
    PadButton::Guide,
};
constexpr int kStandardButtonCount = int(std::size(kStandardButtons));

// The dialog's key for a physical key, as the desktop's dialog takes them.
bool DialogKeyOf(const EmscriptenKeyboardEvent& e, DialogKey& key) {
    struct Entry {
        const char* code;
        DialogKey key;
    };
    static const Entry kKeys[] = {
        {"Enter", DialogKey::Ok},          {"NumpadEnter", DialogKey::Ok}, {"Escape", DialogKey::Cancel},
        {"Backspace", DialogKey::Backspace}, {"Delete", DialogKey::Delete}, {"ArrowLeft", DialogKey::Left},
        {"ArrowRight", DialogKey::Right},  {"Home", DialogKey::Home},      {"End", DialogKey::End},
    };
    for (const Entry& k : kKeys)
        if (std::strcmp(e.code, k.code) == 0) {
            key = k.key;
            return true;
        }
    if (e.ctrlKey && std::strcmp(e.code, "KeyA") == 0) {
        key = DialogKey::SelectAll;
        return true;
    }
    return false;
}

WebHost* gHost = nullptr;

// Shift and Ctrl have a key on either side: the key is held while either is.
std::array<int, 256> gSidesHeld{};

// Keys typed into the panel: its own keys, and printable characters as typed (the page's
// keyboard layout decides which). The game's keys still note their releases.
EM_BOOL OnDialogKey(int type, const EmscriptenKeyboardEvent* e, InputDialog& dialog) {
    zx_wake();
    const int vk = VirtualKeyOf(e->code);
    if (vk && !(type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat)) gHost->KeyEvent(vk, type == EMSCRIPTEN_EVENT_KEYDOWN);
    if (type != EMSCRIPTEN_EVENT_KEYDOWN) return EM_TRUE;
    DialogKey key;
    if (DialogKeyOf(*e, key)) {
        dialog.Key(key, e->shiftKey);
    } else if (!e->ctrlKey && !e->altKey && !e->metaKey && std::strlen(e->key) > 0 &&
               (std::strlen(e->key) == 1 || (uint8_t(e->key[0]) & 0x80))) {
        dialog.Type(e->key);  // "Shift", "F5" and the like are names, not characters
    } else {
        return EM_FALSE;  // the browser's own shortcuts keep working
    }
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (InputDialog* dialog = gHost->Dialog()) {
        const EM_BOOL taken = OnDialogKey(type, e, *dialog);
        zx_dialog_shown(1, dialog->Field().Text().c_str());  // the phone's field follows
        return taken;
    }
    // The page's sound switch, as its button.
    if (std::strcmp(e->code, "KeyM") == 0 && !e->ctrlKey && !e->altKey && !e->metaKey) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) zx_sound_toggle();
        return EM_TRUE;
    }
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

// The pointer on the screen, in the picture's pixels (the page scales the picture to fill).
bool PicturePoint(const EmscriptenMouseEvent& e, int& x, int& y) {
    double cssW = 0, cssH = 0;
    int w = 0, h = 0;
    if (emscripten_get_element_css_size("#screen", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0 || cssH <= 0)
        return false;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    x = int(std::floor(double(e.targetX) * w / cssW));
    y = int(std::floor(double(e.targetY) * h / cssH));
    return true;
}

// The panel's place on the picture and the last press, for telling a double click.
DialogBox gPanel{};
double gLastDownMs = -1e9;
int gLastDownX = 0, gLastDownY = 0;
constexpr double kDoubleClickMs = 400;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    InputDialog* dialog = gHost->Dialog();
    int x = 0, y = 0;
    if (!dialog || !PicturePoint(*e, x, y)) return EM_FALSE;
    zx_wake();
    x -= gPanel.x;
    y -= gPanel.y;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        dialog->PointerMove(x, y);
    } else if (e->button != 0) {
        return EM_FALSE;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        const double now = emscripten_get_now();
        const bool twice = now - gLastDownMs < kDoubleClickMs && std::abs(x - gLastDownX) < 4 && std::abs(y - gLastDownY) < 4;
        gLastDownMs = twice ? -1e9 : now;
        gLastDownX = x;
        gLastDownY = y;
        dialog->PointerDown(x, y, twice ? 2 : 1, e->shiftKey);
    } else {
        dialog->PointerUp(x, y);
    }
    return EM_TRUE;
}

EM_BOOL OnMouseLeave(int, const EmscriptenMouseEvent*, void*) {
    if (InputDialog* dialog = gHost->Dialog()) {
        dialog->PointerLeft();
        zx_wake();
    }
    return EM_FALSE;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// The page's paste into the open area select, as typed; 0 when no panel is open.
extern "C" EMSCRIPTEN_KEEPALIVE int zx_dialog_paste(const char* text) {
    InputDialog* dialog = gHost ? gHost->Dialog() : nullptr;
    if (!dialog) return 0;
    dialog->Type(text);
    zx_wake();
    return 1;
}

// The panel's selected answer for the page's copy or cut (cut also deletes it); null when
// there is no panel or nothing is selected, so the browser does as it would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zx_dialog_copy(int cut) {
    static std::string copied;
    InputDialog* dialog = gHost ? gHost->Dialog() : nullptr;
    if (!dialog || !dialog->Field().HasSelection()) return nullptr;
    copied = dialog->Field().Selected();
    if (cut) {
        dialog->Key(DialogKey::Delete);
        zx_wake();
    }
    return copied.c_str();
}

// The phone's number field replaces the panel's answer as it changes.
extern "C" EMSCRIPTEN_KEEPALIVE void zx_dialog_replace(const char* text) {
    InputDialog* dialog = gHost ? gHost->Dialog() : nullptr;
    if (!dialog) return;
    dialog->Key(DialogKey::SelectAll);
    if (*text) dialog->Type(text);
    else dialog->Key(DialogKey::Delete);
    zx_wake();
}

extern "C" EMSCRIPTEN_KEEPALIVE void zx_dialog_submit() {
    if (InputDialog* dialog = gHost ? gHost->Dialog() : nullptr) {
        dialog->Key(DialogKey::Ok);
        zx_wake();
    }
}

// A key held or let go on the touch screen.
extern "C" EMSCRIPTEN_KEEPALIVE void zx_touch_key(int vk, int down) {
    if (gHost) gHost->TouchKey(vk, down != 0);
}

// The page's close request, as the desktop's window has (a recording stops and is kept).
extern "C" EMSCRIPTEN_KEEPALIVE void zx_close() {
    if (gHost) gHost->CloseRequest();
}

// The fill rule for the page's layout: factor, width, height, smooth.
extern "C" EMSCRIPTEN_KEEPALIVE const int* zx_fill(int areaW, int areaH, int picW, int picH) {
    static int answer[4];
    const view::Fill f = view::FillArea(areaW, areaH, picW, picH);
    answer[0] = f.factor;
    answer[1] = f.width;
    answer[2] = f.height;
    answer[3] = f.smooth ? 1 : 0;
    return answer;
}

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
    emscripten_set_mousedown_callback("#screen", nullptr, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback("#screen", nullptr, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback("#screen", nullptr, EM_TRUE, &OnMouse);
    emscripten_set_mouseleave_callback("#screen", nullptr, EM_TRUE, &OnMouseLeave);
    zx_page_hooks();
    // No news of the focus yet: the keys are ours, as on the desktop.
    focused_ = true;
}

void WebHost::KeyEvent(int vk, bool down) {
    const size_t k = size_t(vk);
    ++keyChanges_;
    zx_wake();
    // A key reaches the page only while it has the keyboard.
    focused_ = true;
    if (down) {
        ++gSidesHeld[k];
        latched_[k] = true;
    } else if (gSidesHeld[k] > 0) {
        --gSidesHeld[k];
    }
    held_[k] = gSidesHeld[k] > 0;
}

void WebHost::TouchKey(int vk, bool down) {
    if (vk < 0 || vk > 255) return;
    const size_t k = size_t(vk);
    ++keyChanges_;
    zx_wake();
    if (down) {
        ++touchHeld_[k];
        latched_[k] = true;
    } else if (touchHeld_[k] > 0) {
        --touchHeld_[k];
    }
}

void WebHost::CloseRequest() {
    closeRequested_ = true;
    zx_wake();
}

void WebHost::FocusEvent(bool focused) {
    focused_ = focused;
    // Keys let go while the page was away never send their key-up.
    if (!focused) {
        gSidesHeld.fill(0);
        held_.fill(false);
        touchHeld_.fill(0);
        latched_.fill(false);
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

void WebHost::PumpEvents() {
    SamplePads();
    if (closeRequested_) {
        closeRequested_ = false;
        RunUnload();
    }
    RunDueTimer();
}

void WebHost::SamplePads() {
    // The browser sends no button events: a press is a button found down that was up.
    const int count = std::max(0, zx_pad_count());
    pads_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::array<uint8_t, kStandardButtonCount> down{};
        double axes[2] = {0, 0};
        PadState now;
        if (zx_pad_read(i, down.data(), kStandardButtonCount, axes)) {
            for (int b = 0; b < kStandardButtonCount; ++b)
                if (down[size_t(b)] && kStandardButtons[b] != PadButton::Count)
                    now.buttons[size_t(kStandardButtons[b])] = true;
            now.leftX = int(std::clamp(axes[0], -1.0, 1.0) * 32767);
            now.leftY = int(std::clamp(axes[1], -1.0, 1.0) * 32767);
        }
        for (int b = 0; b < kPadButtons; ++b) {
            const PadButton button = PadButton(b);
            if (!now.Pressed(button) || pads_[size_t(i)].Pressed(button) || !focused_) continue;
            DialogKey key;
            if (dialog_) {
                if (PadDialogKey(button, key)) dialog_->Key(key);
            } else if (const int vk = PadKeyOf(button)) {
                latched_[size_t(vk)] = true;
                ++keyChanges_;
            }
        }
        pads_[size_t(i)] = now;
    }
}

void WebHost::AwaitKeyChange(int32_t ms, bool handleEvents) {
    // The page's key handlers run only while the game sleeps, and a key's handler ends the
    // sleep: no polling. Gamepads send no events, so with one connected the sleep is a frame.
    const uint64_t seen = keyChanges_;
    const double deadline = NowMs() + ms;
    for (;;) {
        const double remaining = deadline - NowMs();
        if (keyChanges_ != seen || remaining <= 0) break;
        double sleep = remaining;
        if (!pads_.empty()) sleep = std::min(sleep, kPadPollMs);
        if (handleEvents) sleep = std::min(sleep, MsUntilTick());
        zx_sleep(int(std::ceil(std::max(0.0, sleep))));
        SamplePads();
        if (handleEvents) PumpEvents();
    }
}

int16_t WebHost::KeyState(int vk) {
    if (vk < 0 || vk > 255 || !focused_) return 0;
    SamplePads();
    const bool latched = latched_[size_t(vk)];
    latched_[size_t(vk)] = false;
    // Keyboard, touch and gamepads count together.
    const bool padHeld = std::any_of(pads_.begin(), pads_.end(), [vk](const PadState& p) { return PadHolds(p, vk); });
    if (held_[size_t(vk)] || touchHeld_[size_t(vk)] > 0 || padHeld) return int16_t(-32768);
    return latched ? 1 : 0;
}

void WebHost::ShowWindow(const std::string& caption, int w, int h) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    shownWidth_ = 0;  // a resized canvas is blank
    zx_set_caption(caption.c_str());
}

void WebHost::Present(const Image& image) {
    if (dialog_) {
        picture_ = image;  // the panel shows it, with itself on top
        pictureNew_ = true;
        return;
    }
    picture_ = image;
    Show(image);
}

void WebHost::Show(const Image& image) {
    // The game marks its picture changed when it draws, often with the same pixels again:
    // the browser repaints only a picture that really differs. One pass converts and
    // compares, against the last picture in the canvas's order (R, G, B, 255 in memory).
    bool differs = image.width != shownWidth_ || image.height != shownHeight_;
    rgba_.resize(image.pixels.size());
    const uint32_t* from = image.pixels.data();
    uint32_t* to = rgba_.data();
    for (size_t i = 0, n = rgba_.size(); i < n; ++i) {
        const uint32_t p = from[i];
        const uint32_t q = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
        differs |= to[i] != q;
        to[i] = q;
    }
    if (!differs) return;
    shownWidth_ = image.width;
    shownHeight_ = image.height;
    zx_present(reinterpret_cast<const uint8_t*>(to), image.width, image.height);
}

std::string WebHost::ProgramDir() { return ""; }

bool WebHost::LoadPicture(const std::string& path, Image& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    if (!DecodePicture(bytes, out, error)) {
        error = "cannot decode " + path + ": " + error;
        return false;
    }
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

std::string WebHost::InputBox(const std::string& prompt, const std::string&, const std::string& def) {
    // Drawn over the game's picture, as the desktop does on the whole screen: the page has
    // no windows of its own.
    InputDialog dialog(prompt, def, font_);
    gPanel = DialogLayout::CentredIn(picture_.width, picture_.height);
    dialog_ = &dialog;
    zx_dialog_shown(1, dialog.Field().Text().c_str());
    struct Restore {
        WebHost& host;
        ~Restore() {
            zx_dialog_shown(0, "");
            host.dialog_ = nullptr;
            host.Show(host.picture_);
            // Keys typed into the panel were meant for it: the game's next poll must not see them.
            host.latched_.fill(false);
        }
    } restore{*this};

    Image shown;
    while (dialog.Outcome() == DialogOutcome::Open) {
        if (dialog.Dirty() || pictureNew_) {
            dialog.DrawOver(picture_, shown);
            Show(shown);
            pictureNew_ = false;
        }
        // The page's handlers run during the sleep and end it when they change the panel;
        // otherwise it lasts until the caret's blink or a timer tick (or a gamepad's read).
        double sleep = std::min(dialog.NextBlink() - NowMs(), MsUntilTick());
        if (!pads_.empty()) sleep = std::min(sleep, kPadPollMs);
        zx_sleep(int(std::ceil(std::max(0.0, sleep))));
        PumpEvents();
        dialog.Tick(NowMs());
    }
    return dialog.Outcome() == DialogOutcome::Ok ? dialog.Field().Text() : std::string();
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
