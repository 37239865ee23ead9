#pragma once
// Text for a message box, which SDL draws one line per line of the text, as wide as the
// longest: a long path would make it wider than a small screen.
#include <cstddef>
#include <string>
#include <string_view>

namespace sdl {

// The text with line breaks added so that no line is longer than columns: after a blank
// (which goes) or a '/' where one is near enough, else in the middle of a word.
std::string WrapText(std::string_view text, size_t columns);

}  // namespace sdl
