#pragma once
// Text from outside (a file's bytes, a command line) as it may be shown in a message: bytes
// that are not printable ASCII become \xNN, and a long text is cut, so a message never
// moves the terminal's cursor or fills the screen.
#include <cstddef>
#include <string>
#include <string_view>

namespace M_Function {

inline std::string Printable(std::string_view text, size_t most = 40) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == most) return out + "...";
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

}  // namespace M_Function
