// Which file sounds for a tune.
#include "platform/sound/tune_rules.h"

#include <cctype>

namespace sound {

std::string RenderPathOf(const std::string& midiPath) {
    const size_t n = midiPath.size();
    // Four characters of extension plus at least one of name; anything shorter gives empty.
    if (n < 5) return {};
    std::string ext = midiPath.substr(n - 4);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A name of only ".mid" after a slash is refused; "Song.MID" gives "Song.ogg".
    if (ext != ".mid" || midiPath[n - 5] == '/') return {};
    return midiPath.substr(0, n - 4) + ".ogg";
}

}  // namespace sound
