#pragma once
// The playing length of a standard MIDI file, from its tempo map and its last event.
// The synthesiser reports a piece's end late (and for some files never), so the music
// device judges the end by this length instead. Damaged input gives no length, never a
// crash and never a read outside the data.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sound {

// Milliseconds from the first tick to the latest event of any track (tracks play
// together, as the synthesiser plays them, whatever the file's format says).
std::optional<double> MidiLengthMs(const uint8_t* data, size_t size);
// Reads a MIDI file whole and measures it; false when it cannot be read or is not one.
bool LoadMidiFile(const std::string& path, std::vector<uint8_t>& bytes, double& ms);
// The same for a file; no length when it cannot be read or is not a MIDI file.
std::optional<double> MidiFileLengthMs(const std::string& path);
// The (bank, program) pairs the file's tracks select, channel 10 in the drum bank 128;
// every channel starts on program 0. Of a damaged file, what was read before the damage.
std::vector<std::pair<int, int>> MidiPresets(const uint8_t* data, size_t size);

}  // namespace sound
