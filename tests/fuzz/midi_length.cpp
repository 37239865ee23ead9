// The MIDI length reader: any bytes give a length or none, never a read outside the data;
// a length is never negative.
#include <cstdint>
#include <vector>

#include "platform/sound/synth/midi_length.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read past its end is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const auto ms = sound::MidiLengthMs(bytes.data(), bytes.size());
    if (ms) FUZZ_CHECK(*ms >= 0);
    sound::MidiPresets(bytes.data(), bytes.size());
    return 0;
}
