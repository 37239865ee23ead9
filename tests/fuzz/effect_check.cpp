// The effect check: any bytes give a short sound within the limits or a reason, never a
// read outside the data.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/effect_check.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    double seconds = 0;
    std::string error;
    if (sound::CheckEffect(bytes, seconds, error)) {
        FUZZ_CHECK(seconds > 0 && seconds <= sound::kMaxEffectSeconds);
        FUZZ_CHECK(bytes.size() <= sound::kMaxEffectBytes);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}
