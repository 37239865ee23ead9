// The web page's host on emscripten's HTML5 interface and a few calls into our page script
// (host_library.js). The game's blocking loops stay as they are: the build uses Asyncify and
// the wait sleeps in the browser, whose event handlers only note what happened.
#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/dialog_session.h"
#include "platform/dialog/input_dialog.h"
#include "platform/files/files.h"
#include "platform/m_function.h"
#include "platform/picture/decode_picture.h"
#include "platform/picture/picture_size.h"
#include "platform/sound/tune_rules.h"
#include "platform/view/fill_rule.h"

extern "C" {
// host_library.js
void zx_present(const uint8_t* rgba, int width, int height, int top, int rows);
void zx_set_caption(const char* caption);
void zx_page_rules(const char* json);
void zx_stopped(int status, const char* message);
void zx_sleep(int ms);
void zx_sleeping(int ms);
void zx_wake(void);
void zx_replay_checking(double done, double total);
void zx_page_hooks(void);
void zx_sound_toggle(void);
void zx_dialog_shown(int open, const char* text);
void zx_key_taken(int vk);
// platform/input/web/pad_library.js
int zx_pad_count(void);
int zx_pad_read(int index, uint8_t* buttons, int buttonCount, double* axes);
}

namespace web {

namespace {

constexpr const char* kGlyphFile = "/web/glyphs.bin";
// The page's data is ours, packed at build time; this only keeps a damaged pack in bounds.
constexpr size_t kLargestPageFile = 64u << 20;
// How often gamepads, which send no events, are read while the game waits for a change.
constexpr double kPadPollMs = 16;

// The game's virtual key for a physical key position (KeyboardEvent.code), or 0, and which
// of a pair it is.
int VirtualKeyOf(const char* code, input::KeySide& side) {
    struct Entry {
        const char* code;
        int vk;
        input::KeySide side;
    };
    static const Entry kKeys[] = {
        {"ShiftLeft", M_Function::VK_SHIFT, input::KeySide::Left},     {"ShiftRight", M_Function::VK_SHIFT, input::KeySide::Right},
        {"ControlLeft", M_Function::VK_CONTROL, input::KeySide::Left}, {"ControlRight", M_Function::VK_CONTROL, input::KeySide::Right},
        {"Escape", M_Function::VK_ESCAPE, input::KeySide::Left},       {"Space", M_Function::VK_SPACE, input::KeySide::Left},
        {"ArrowLeft", M_Function::VK_LEFT, input::KeySide::Left},      {"ArrowUp", M_Function::VK_UP, input::KeySide::Left},
        {"ArrowRight", M_Function::VK_RIGHT, input::KeySide::Left},    {"ArrowDown", M_Function::VK_DOWN, input::KeySide::Left},
    };
    for (const Entry& e : kKeys) {
        if (std::strcmp(code, e.code) == 0) {
            side = e.side;
            return e.vk;
        }
    }
    return 0;
}

// The browser's "standard" gamepad layout, button by button, in our table's terms.
constexpr input::PadButton kStandardButtons[] = {
    input::PadButton::A,         input::PadButton::B,          input::PadButton::X,          input::PadButton::Y,
    input::PadButton::LeftShoulder, input::PadButton::RightShoulder, input::PadButton::Count, input::PadButton::Count,  // triggers
    input::PadButton::Back,      input::PadButton::Start,      input::PadButton::LeftStick,  input::PadButton::RightStick,
    input::PadButton::DpadUp,    input::PadButton::DpadDown,   input::PadButton::DpadLeft,   input::PadButton::DpadRight,
    input::PadButton::Guide,
};
constexpr int kStandardButtonCount = int(std::size(kStandardButtons));

// The dialog's key for a physical key, as the desktop's dialog takes them.
bool DialogKeyOf(const EmscriptenKeyboardEvent& e, dialog::DialogKey& key) {
    struct Entry {
        const char* code;
        dialog::DialogKey key;
    };
    static const Entry kKeys[] = {
        {"Enter", dialog::DialogKey::Ok},          {"NumpadEnter", dialog::DialogKey::Ok}, {"Escape", dialog::DialogKey::Cancel},
        {"Backspace", dialog::DialogKey::Backspace}, {"Delete", dialog::DialogKey::Delete}, {"ArrowLeft", dialog::DialogKey::Left},
        {"ArrowRight", dialog::DialogKey::Right},  {"Home", dialog::DialogKey::Home},      {"End", dialog::DialogKey::End},
    };
    for (const Entry& k : kKeys)
        if (std::strcmp(e.code, k.code) == 0) {
            key = k.key;
            return true;
        }
    if (e.ctrlKey && std::strcmp(e.code, "KeyA") == 0) {
        key = dialog::DialogKey::SelectAll;
        return true;
    }
    return false;
}

WebHost* gHost = nullptr;

// Keys typed into the panel: its own keys, and printable characters as typed (the page's
// keyboard layout decides which). The game's keys still note their releases.
EM_BOOL OnDialogKey(int type, const EmscriptenKeyboardEvent* e, dialog::InputDialog& dialog) {
    zx_wake();
    input::KeySide side = input::KeySide::Left;
    const int vk = VirtualKeyOf(e->code, side);
    if (vk && !(type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat)) gHost->KeyEvent(vk, type == EMSCRIPTEN_EVENT_KEYDOWN, side);
    if (type != EMSCRIPTEN_EVENT_KEYDOWN) return EM_TRUE;
    dialog::DialogKey key;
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
    if (dialog::InputDialog* dialog = gHost->Dialog()) {
        const EM_BOOL taken = OnDialogKey(type, e, *dialog);
        zx_dialog_shown(1, dialog->Field().Text().c_str());  // the phone's field follows
        return taken;
    }
    // The page's sound switch, as its button.
    if (std::strcmp(e->code, "KeyM") == 0 && !e->ctrlKey && !e->altKey && !e->metaKey) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) zx_sound_toggle();
        return EM_TRUE;
    }
    input::KeySide side = input::KeySide::Left;
    const int vk = VirtualKeyOf(e->code, side);
    if (!vk) return EM_FALSE;  // the browser's own keys keep working
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) return EM_TRUE;
    gHost->KeyEvent(vk, type == EMSCRIPTEN_EVENT_KEYDOWN, side);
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
dialog::DialogBox gPanel{};
double gLastDownMs = -1e9;
int gLastDownX = 0, gLastDownY = 0;
constexpr double kDoubleClickMs = 400;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    dialog::InputDialog* dialog = gHost->Dialog();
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
    if (dialog::InputDialog* dialog = gHost->Dialog()) {
        dialog->PointerLeft();
        zx_wake();
    }
    return EM_FALSE;
}

}  // namespace

// The page's paste into the open area select, as typed; 0 when no panel is open.
extern "C" EMSCRIPTEN_KEEPALIVE int zx_dialog_paste(const char* text) {
    dialog::InputDialog* dialog = gHost ? gHost->Dialog() : nullptr;
    if (!dialog) return 0;
    dialog->Type(text);
    zx_wake();
    return 1;
}

// The panel's selected answer for the page's copy or cut (cut also deletes it); null when
// there is no panel or nothing is selected, so the browser does as it would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zx_dialog_copy(int cut) {
    static std::string copied;
    dialog::InputDialog* dialog = gHost ? gHost->Dialog() : nullptr;
    if (!dialog || !dialog->Field().HasSelection()) return nullptr;
    copied = dialog->Field().Selected();
    if (cut) {
        dialog->Key(dialog::DialogKey::Delete);
        zx_wake();
    }
    return copied.c_str();
}

// The phone's number field replaces the panel's answer as it changes.
extern "C" EMSCRIPTEN_KEEPALIVE void zx_dialog_replace(const char* text) {
    dialog::InputDialog* dialog = gHost ? gHost->Dialog() : nullptr;
    if (!dialog) return;
    dialog->Key(dialog::DialogKey::SelectAll);
    if (*text) dialog->Type(text);
    else dialog->Key(dialog::DialogKey::Delete);
    zx_wake();
}

extern "C" EMSCRIPTEN_KEEPALIVE void zx_dialog_submit() {
    if (dialog::InputDialog* dialog = gHost ? gHost->Dialog() : nullptr) {
        dialog->Key(dialog::DialogKey::Ok);
        zx_wake();
    }
}

// A key held or let go on the touch screen.
extern "C" EMSCRIPTEN_KEEPALIVE void zx_touch_key(int vk, int down) {
    if (gHost) gHost->KeyEvent(vk, down != 0, input::KeySide::Touch);
}

// The page's close request, as the desktop's window has (a recording stops and is kept).
extern "C" EMSCRIPTEN_KEEPALIVE void zx_close() {
    if (gHost) gHost->CloseRequest();
}

// The page's sound switch changed (M or its button), or the page starts with the sound off
// (as the desktop's --mute, for longer): the same note as the desktop's.
extern "C" EMSCRIPTEN_KEEPALIVE void zx_sound_note(int muted, int atStart) {
    if (gHost) gHost->ShowNote(view::SoundNote(muted != 0), atStart ? view::kStartNoteMs : view::kNoteMs);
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
    if (!files::ReadDataFile(kGlyphFile, kLargestPageFile, table, error))
        Fatal("the text glyphs are missing from the page's data");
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
}

void WebHost::TellPageRules(int shipStep, size_t replayBytes, const std::string& replayStart) {
    static const struct {
        const char* name;
        int vk;
    } kKeys[] = {{"SHIFT", M_Function::VK_SHIFT}, {"SPACE", M_Function::VK_SPACE}, {"LEFT", M_Function::VK_LEFT},
                 {"UP", M_Function::VK_UP},       {"RIGHT", M_Function::VK_RIGHT}, {"DOWN", M_Function::VK_DOWN}};
    std::string json = "{\"keys\":{";
    for (const auto& k : kKeys) {
        if (json.back() != '{') json += ',';
        json += std::string("\"") + k.name + "\":" + std::to_string(k.vk);
    }
    // (The replay's first words are the game's own plain letters: nothing to escape.)
    json += "},\"shipStep\":" + std::to_string(shipStep) + ",\"quietMs\":" + std::to_string(int(sound::kQuietCloseMs)) +
            ",\"replayBytes\":" + std::to_string(replayBytes) + ",\"replayStart\":\"" + replayStart + "\"}";
    zx_page_rules(json.c_str());
}

void WebHost::ReplayChecking(uint64_t done, uint64_t total) {
    // Every time: a MB's check takes the program a good part of a frame on a busy machine,
    // and the page's turn costs little.
    zx_replay_checking(double(done), double(total));
}

void WebHost::KeyEvent(int vk, bool down, input::KeySide side) {
    // Noted now, applied when the game next looks: the browser may keep the game from
    // running for longer than a tap is remembered, and a tap must count from when the game
    // could first see it.
    pendingKeys_.push_back({vk, down, side});
    zx_wake();
}

void WebHost::TakeKeys() {
    for (const PendingKey& k : pendingKeys_) {
        // A key reaches the page only while it has the keyboard.
        if (!keys_.Focused()) keys_.SetFocus(true);
        keys_.Change(k.vk, k.down, k.side, NowMs());
    }
    pendingKeys_.clear();
}

void WebHost::CloseRequest() {
    closeRequested_ = true;
    zx_wake();
}

void WebHost::FocusEvent(bool focused) {
    // Keys let go while the page was away never send their key-up: the model lets go of all.
    TakeKeys();
    keys_.SetFocus(focused);
}

double WebHost::NowMs() { return emscripten_get_now() - start_; }

void WebHost::WaitMs(int32_t ms) { PumpFor(ms); }

// The page's handlers run during the sleep.
void WebHost::SleepForEvents(double ms) {
    const unsigned sleep = unsigned(std::ceil(std::min(ms, MsUntilNoteEnds())));
    zx_sleeping(int(sleep));  // the page does its own work where it cannot hold up the game
    emscripten_sleep(sleep);
}

void WebHost::PumpEvents() {
    ReadInput();
    if (closeRequested_) {
        closeRequested_ = false;
        RunUnload();
    }
    RunDueTimer();
}

void WebHost::ReadInput() {
    ServiceNote();
    TakeKeys();
    // The browser sends no button events: the model finds the buttons that went down.
    const int count = std::max(0, zx_pad_count());
    std::vector<input::PadState> pads(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::array<uint8_t, kStandardButtonCount> down{};
        double axes[2] = {0, 0};
        if (!zx_pad_read(i, down.data(), kStandardButtonCount, axes)) continue;
        input::PadState& now = pads[size_t(i)];
        for (int b = 0; b < kStandardButtonCount; ++b)
            if (down[size_t(b)] && kStandardButtons[b] != input::PadButton::Count) now.buttons[size_t(kStandardButtons[b])] = true;
        now.leftX = int(std::clamp(axes[0], -1.0, 1.0) * 32767);
        now.leftY = int(std::clamp(axes[1], -1.0, 1.0) * 32767);
    }
    for (const input::PadButton button : keys_.SetPads(pads)) {
        dialog::DialogKey key;
        if (!dialog_) keys_.PadPress(button, NowMs());
        else if (keys_.Focused() && input::PadDialogKey(button, key)) dialog_->Key(key);
    }
}

void WebHost::AwaitKeyChange(int32_t ms, bool handleEvents) {
    // The page's key handlers run only while the game sleeps, and a key's handler ends the
    // sleep: no polling. Gamepads send no events, so with one connected the sleep is a frame.
    ReadInput();  // what came before the wait is no change during it
    const uint64_t seen = keys_.Changes();
    const double deadline = NowMs() + ms;
    for (;;) {
        const double remaining = deadline - NowMs();
        if (keys_.Changes() != seen || remaining <= 0) break;
        double sleep = remaining;
        if (keys_.PadCount() > 0) sleep = std::min(sleep, kPadPollMs);
        if (handleEvents) sleep = std::min(sleep, MsUntilTick());
        sleep = std::min(sleep, MsUntilNoteEnds());
        zx_sleep(int(std::ceil(std::max(0.0, sleep))));
        ReadInput();
        if (handleEvents) PumpEvents();
    }
}

int16_t WebHost::KeyState(int vk) {
    ReadInput();
    const int16_t state = keys_.Poll(vk, NowMs());
    // Touch steering counts the ship's steps by the arrows the game read down, not by pictures.
    const bool arrow =
        vk == M_Function::VK_LEFT || vk == M_Function::VK_UP || vk == M_Function::VK_RIGHT || vk == M_Function::VK_DOWN;
    if (state && arrow) zx_key_taken(vk);
    return state;
}

void WebHost::ShowWindow(const std::string& caption, int w, int h) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    shownWidth_ = 0;  // a resized canvas is blank
    shownIsPicture_ = false;
    zx_set_caption(caption.c_str());
}

void WebHost::Present(const M_Function::Image& image) {
    const Rows rows = TakePicture(image);
    if (dialog_) {
        if (rows.first < rows.end) pictureNew_ = true;  // the panel shows it, with itself on top
        return;
    }
    if (!shownIsPicture_ || shownWidth_ != image.width || shownHeight_ != image.height) {
        Show(picture_);
        return;
    }
    if (rows.first == rows.end) return;
    // The canvas holds the last picture as it is: only the rows that changed are converted
    // and handed over.
    const size_t w = size_t(image.width);
    const uint32_t* from = picture_.pixels.data();
    uint32_t* to = rgba_.data();
    for (size_t i = size_t(rows.first) * w, n = size_t(rows.end) * w; i < n; ++i) to[i] = CanvasPixel(from[i]);
    zx_present(reinterpret_cast<const uint8_t*>(to), image.width, image.height, rows.first, rows.end - rows.first);
}

WebHost::Rows WebHost::TakePicture(const M_Function::Image& image) {
    if (image.width != picture_.width || image.height != picture_.height ||
        image.pixels.size() != picture_.pixels.size()) {
        picture_ = image;
        return {0, image.height};
    }
    // The game marks its picture changed when it draws, often with the same pixels again, and
    // often a part of it only (a line of text, a strip): the rows from the first that differs
    // to the last are copied, not the whole picture.
    const size_t w = size_t(image.width);
    const uint32_t* from = image.pixels.data();
    uint32_t* to = picture_.pixels.data();
    const auto sameRow = [&](int y) {
        const size_t at = size_t(y) * w;
        for (size_t x = 0; x < w; ++x)
            if (from[at + x] != to[at + x]) return false;
        return true;
    };
    Rows rows{0, image.height};
    while (rows.first < rows.end && sameRow(rows.first)) ++rows.first;
    while (rows.end > rows.first && sameRow(rows.end - 1)) --rows.end;
    std::copy(from + size_t(rows.first) * w, from + size_t(rows.end) * w, to + size_t(rows.first) * w);
    return rows;
}

void WebHost::ShowNote(const std::string& text, double ms) {
    noteText_ = text;
    note_ = {};
    noteUntil_ = NowMs() + ms;
    Repaint();
    zx_wake();  // the wait going on is measured again, to the note's end
}

void WebHost::Repaint() {
    if (dialog_)
        pictureNew_ = true;  // the panel shows the picture again, note and all
    else
        Show(picture_);
}

void WebHost::ServiceNote() {
    if (noteUntil_ < 0 || NowMs() < noteUntil_) return;
    noteUntil_ = -1;
    Repaint();
}

double WebHost::MsUntilNoteEnds() { return noteUntil_ < 0 ? 1e9 : std::max(0.0, noteUntil_ - NowMs()); }

void WebHost::Show(const M_Function::Image& image) {
    if (image.pixels.empty()) return;
    // The note goes over a copy: the game's picture stays its own.
    const uint32_t* from = image.pixels.data();
    const bool noted = noteUntil_ >= 0;
    if (noted) {
        // A band across the picture it is shown over (a note may come before the first).
        M_Function::TextMask mask;
        if (note_.pixels.empty() || note_.width < image.width - 2 * view::kNoteMargin) {
            if (font_.Raster(noteText_, view::kNotePoints, mask) && mask.width > 0)
                note_ = view::DrawNote(mask.on, mask.width, mask.height, image.width);
        }
        noted_.assign(image.pixels.begin(), image.pixels.end());
        view::PutNote(note_, noted_.data(), image.width, image.height);
        from = noted_.data();
    }
    // The browser repaints only a picture that really differs. One pass converts and
    // compares, against the last picture in the canvas's order.
    bool differs = image.width != shownWidth_ || image.height != shownHeight_;
    rgba_.resize(image.pixels.size());
    uint32_t* to = rgba_.data();
    for (size_t i = 0, n = rgba_.size(); i < n; ++i) {
        const uint32_t q = CanvasPixel(from[i]);
        differs |= to[i] != q;
        to[i] = q;
    }
    // Whether the game's next picture may go over this one row by row.
    shownIsPicture_ = !noted && &image == &picture_;
    if (!differs) return;
    shownWidth_ = image.width;
    shownHeight_ = image.height;
    zx_present(reinterpret_cast<const uint8_t*>(to), image.width, image.height, 0, image.height);
}

std::string WebHost::ProgramDir() { return ""; }

bool WebHost::LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!files::ReadDataFile(path, kLargestPageFile, bytes, error)) {
        error = "cannot read " + path + ": " + error;
        return false;
    }
    // Weighed first, as on the desktop: a huge picture would take more memory than the page has.
    if (!picture::WeighPicture(bytes, error) || !picture::DecodePicture(bytes, out, error)) {
        error = "cannot decode " + path + ": " + error;
        return false;
    }
    out.changed = true;
    return true;
}

bool WebHost::RasterText(const std::string& text, int points, M_Function::TextMask& out) {
    return font_.Raster(text, points, out);
}

std::string WebHost::InputBox(const std::string& prompt, const std::string&, const std::string& def) {
    // Drawn over the game's picture, as the desktop does on the whole screen: the page has
    // no windows of its own.
    dialog::InputDialog dialog(prompt, def, font_);
    gPanel = dialog::DialogLayout::CentredIn(picture_.width, picture_.height);
    dialog_ = &dialog;
    zx_dialog_shown(1, dialog.Field().Text().c_str());
    M_Function::Image shown;
    dialog::SessionHooks hooks;
    hooks.now = [this] { return NowMs(); };
    hooks.show = [&] {
        dialog.DrawOver(picture_, shown);
        Show(shown);
    };
    hooks.stale = [this] { return std::exchange(pictureNew_, false); };
    // The page's handlers run during the sleep and end it when they change the panel;
    // otherwise it lasts until the caret's blink or a timer tick (or a gamepad's read).
    hooks.wakeWithin = [this] {
        const double within = std::min(MsUntilTick(), MsUntilNoteEnds());
        return keys_.PadCount() > 0 ? std::min(within, kPadPollMs) : within;
    };
    hooks.sleep = [](double ms) { zx_sleep(int(std::ceil(ms))); };
    hooks.pump = [this] { PumpEvents(); };
    hooks.restore = [this] {
        zx_dialog_shown(0, "");
        dialog_ = nullptr;
        Show(picture_);
        // Keys typed into the panel were meant for it: the game's next poll must not see them.
        TakeKeys();
        keys_.ForgetPresses();
    };
    return dialog::RunSession(dialog, hooks);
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

}  // namespace web
