// The platform utilities the game calls, each a thin step onto the current host.
// (Music, effects and the music timer are in music.cpp.)
#include "platform/m_function.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <random>

#include "platform/host.h"

namespace M_Function {

namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 generator(1);
    return generator;
}

Image* gWindowImage = nullptr;
InputSource* gSource = nullptr;
bool gClosing = false;
void (*gUnload)() = nullptr;
void (*gTimer)() = nullptr;

// The host is handed the image only when it changed, so a still screen costs nothing.
void PresentIfChanged() {
    if (gWindowImage && gWindowImage->changed) RefreshWindow();
}

void OnUnload() {
    gClosing = true;
    if (gUnload) gUnload();
}

void OnTimer() {
    if (gTimer) gTimer();
    PresentIfChanged();
}

}  // namespace

void UseInputSource(InputSource* source) { gSource = source; }

int16_t GetAsyncKeyState(int vk) { return gSource ? gSource->KeyState(vk) : TheHost().KeyState(vk); }

bool WindowHasFocus() { return TheHost().HasFocus(); }

void Wait(int32_t ms) {
    // The test comes first: no time requested means no events handled.
    if (ms <= 0) return;
    PresentIfChanged();
    if (!gSource) return TheHost().WaitMs(ms);
    int32_t left = gSource->WaitTime(ms);
    const int32_t every = gSource->WatchEveryMs();
    if (every <= 0) return TheHost().WaitMs(left);
    do {
        // The last stretch, under two watches long, is waited whole: a frame's wait is one
        // sleep, and a tap within it stays latched for the watch after.
        const int32_t step = left < 2 * every ? left : every;
        TheHost().WaitMs(step);
        left -= step;
        gSource->Watch();
    } while (left > 0);
}

void DoEvents() {
    PresentIfChanged();
    TheHost().PumpEvents();
}

void WaitForKeyChange(bool handleEvents) {
    const int32_t ms = gSource ? gSource->WaitTime(kKeyWaitMs) : kKeyWaitMs;
    if (ms > 0) TheHost().AwaitKeyChange(ms, handleEvents);
}

void SetWindowImage(Image* image) { gWindowImage = image; }

void ShowWindow(const std::string& caption, int clientWidth, int clientHeight) {
    TheHost().ShowWindow(caption, clientWidth, clientHeight);
    RefreshWindow();
}

void SetWindowHandlers(void (*unload)(), void (*timer)()) {
    // A game connecting its window has not been asked to close yet (a test may run many).
    gClosing = false;
    gUnload = unload;
    gTimer = timer;
    TheHost().SetHandlers({&OnUnload, &OnTimer});
}

void RefreshWindow() {
    if (!gWindowImage) return;
    TheHost().Present(*gWindowImage);
    gWindowImage->changed = false;
}

bool LoadPicture(const std::string& path, Image& out, std::string& error) {
    return TheHost().LoadPicture(path, out, error);
}

bool RasterText(const std::string& text, int points, TextMask& out) {
    return TheHost().RasterText(text, points, out);
}

void NoteText(const std::string& surface, int x, int y, uint32_t color, int points,
              const std::string& text) {
    TheHost().NoteText(surface, x, y, color, points, text);
}

std::string AppDir() {
    std::string dir = TheHost().ProgramDir();
    const char sep = TheHost().PathSeparator();
    if (dir.empty() || dir.back() != sep) dir += sep;
    return dir;
}

std::string AssetPath(const std::string& file) {
    return AppDir() + "data" + TheHost().PathSeparator() + file;
}

double Rnd() {
    // 53 random bits: uniform in [0, 1).
    return double(Generator()() >> 11) * (1.0 / 9007199254740992.0);
}

uint64_t ClockSeed() { return gSource ? gSource->Seed() : TheHost().ClockSeed(); }

void RandomizeWith(uint64_t seed) { Generator().seed(seed); }

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) {
    PresentIfChanged();
    if (gSource) return gSource->Answer(prompt, title, defaultAnswer);
    return TheHost().InputBox(prompt, title, defaultAnswer);
}

void EndProgram() {
    if (gSource) gSource->Finish(gClosing ? InputSource::Ending::WindowClosed : InputSource::Ending::Program);
    TheHost().EndProgram(0);
    std::abort();  // not reached: every host ends the program or throws
}

void Fatal(const std::string& message) {
    if (gSource) gSource->Finish(InputSource::Ending::Failure);
    TheHost().Fatal(message);
    std::abort();  // not reached
}

std::errc ReadDecimal(const std::string& number, double& value) {
#if defined(__EMSCRIPTEN__)
    // The web build's C++ library has no floating-point from_chars; strtod reads the same.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) return std::errc::invalid_argument;
    return errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#else
    return std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general).ec;
#endif
}

}  // namespace M_Function
