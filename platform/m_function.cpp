// The platform utilities the game calls, each a thin step onto the current host.
// (Music, effects and the music timer are in music.cpp.)
#include "platform/m_function.h"

#include <cstdlib>
#include <random>

#include "platform/host.h"

namespace M_Function {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 generator(1);
    return generator;
}
}  // namespace

int16_t GetAsyncKeyState(int vk) { return TheHost().KeyState(vk); }

bool WindowHasFocus() { return TheHost().HasFocus(); }

void Wait(int32_t ms) {
    // The test comes first: no time requested means no events handled.
    if (ms <= 0) return;
    TheHost().WaitMs(ms);
}

void DoEvents() { TheHost().PumpEvents(); }

void PauseBriefly() { TheHost().PauseBriefly(); }

void RefreshWindow() { TheHost().Refresh(); }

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

void Randomize() { RandomizeWith(TheHost().ClockSeed()); }

void RandomizeWith(uint64_t seed) { Generator().seed(seed); }

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) {
    return TheHost().InputBox(prompt, title, defaultAnswer);
}

void EndProgram() {
    TheHost().EndProgram(0);
    std::abort();  // not reached: every host ends the program or throws
}

}  // namespace M_Function
