#pragma once
// Rules every sound backend keeps alike, the page's player too (it takes them from here):
// which file sounds for a tune, and how long the sound may stay silent before the device
// is let go.
#include <string>

namespace sound {

// A tune's render beside its MIDI file ("bgm1.mid" plays "bgm1.ogg"), or empty when the path
// does not name a MIDI file. The extension's case does not matter.
std::string RenderPathOf(const std::string& midiPath);

// Silence this long closes the sound device (the page suspends its player); the next sound
// opens it again. Longer than the second a looping tune rests at its end, so a loop never
// closes and reopens it.
constexpr double kQuietCloseMs = 2500;

}  // namespace sound
