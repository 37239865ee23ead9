// The replay reader: never throws or reads out of bounds, never shows a raw control byte,
// and what it accepts writes back to a file it reads the same.
#include <cstdint>
#include <string>

#include "replay/replay_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Replay::ReplayData parsed;
    std::string error;
    const bool ok = Replay::Parse(std::string(reinterpret_cast<const char*>(data), size), parsed, error);
    for (unsigned char c : error) FUZZ_CHECK(c >= 0x20 && c < 0x7F);
    FUZZ_CHECK(error.size() < 400);
    if (ok) {
        Replay::ReplayData again;
        FUZZ_CHECK(Replay::Parse(Replay::Serialise(parsed), again, error));
        FUZZ_CHECK(again.keys == parsed.keys && again.answers == parsed.answers && again.hashes == parsed.hashes &&
                   again.seed == parsed.seed);
    }
    return 0;
}
