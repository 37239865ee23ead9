#pragma once
// Writes a Tune as a Standard MIDI File, format 1: a tempo track, then one track per
// instrument, each closing with all notes off and its end-of-track at the tune's end.
#include <cstdint>
#include <vector>

#include "tools/assets/tunes_notation.h"

namespace Tunes {
std::vector<uint8_t> WriteMidi(const Tune& tune);
}
