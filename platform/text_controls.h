#pragma once
// Characters that never reach a message or the answer field as they are: the C0 controls,
// DEL, and the C1 controls (U+0080 to U+009F, written C2 80 to C2 9F in UTF-8).
#include <cstddef>
#include <string_view>

namespace M_Function {

// Whether the whole `length`-byte UTF-8 character at text[at] is a control character.
inline bool IsControlCharacter(std::string_view text, size_t at, size_t length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1) return lead < 0x20 || lead == 0x7F;
    return length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

}  // namespace M_Function
