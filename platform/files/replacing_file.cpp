// The parts of a file written whole that every system shares.
#include "platform/files/replacing_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace files {

namespace {

// Built on first use, so it exists whenever a file opens.
std::vector<ReplacingFile*>& Open() {
    static std::vector<ReplacingFile*> open;
    return open;
}

// Each Abandon takes the last file out of the list, so the loop ends once all are abandoned.
void AbandonAll() {
    // Abandon forgets each file as it goes.
    while (!Open().empty()) Open().back()->Abandon();
}

}  // namespace

std::string TemporaryName(const std::string& target) {
    static std::mt19937_64 generator(std::random_device{}() ^
                                     uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = target + ".recording-";
    // Six draws from 36 symbols; sizeof less one leaves out the terminating NUL.
    for (int i = 0; i < 6; ++i) name += kLetters[generator() % (sizeof kLetters - 1)];
    return name;
}

void AbandonAtExit(ReplacingFile* file) {
    // The static registers AbandonAll only on the first open.
    static const bool registered = std::atexit(&AbandonAll) == 0;
    (void)registered;
    Open().push_back(file);
}

// A file not listed leaves the list unchanged.
void ForgetAtExit(ReplacingFile* file) { Open().erase(std::remove(Open().begin(), Open().end(), file), Open().end()); }

}  // namespace files
