#pragma once
// Text from outside (a file's bytes, a command line, a path) as it may be shown in a message:
// valid UTF-8 stays as it is, in any script and with either path separator; a control
// character and a byte that is not part of valid UTF-8 become \xNN, and a long text is cut,
// so a message never moves the terminal's cursor or fills the screen.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_controls.h"

namespace Replay {

// The length of the valid UTF-8 sequence at text[at] (no overlong form, no surrogate,
// nothing past U+10FFFF); 0 when the byte there starts none.
inline size_t Utf8Length(std::string_view text, size_t at) {
    struct Lead {
        unsigned first, last;  // the lead bytes
        size_t length;
        unsigned low, high;  // the second byte's range
    };
    // E0 and F0 shut out overlong forms, ED the surrogates, F4 anything past U+10FFFF.
    static constexpr Lead kLeads[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
    if (byte(0) < 0x80) return 1;
    for (const Lead& lead : kLeads) {
        if (byte(0) < lead.first || byte(0) > lead.last) continue;
        if (byte(1) < lead.low || byte(1) > lead.high) return 0;
        for (size_t i = 2; i < lead.length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
        return lead.length;
    }
    return 0;
}

// At most `most` characters of text, each shown as it is or as \xNN per byte.
inline std::string Printable(std::string_view text, size_t most = 40) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++shown) {
        if (shown == most) return out + "...";
        size_t n = Utf8Length(text, i);
        if (n > 0 && !M_Function::IsControlCharacter(text, i, n)) {
            out.append(text.substr(i, n));
        } else {
            n = std::max<size_t>(n, 1);
            for (size_t k = 0; k < n; ++k) {
                const unsigned char b = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += kDigits[b >> 4];
                out += kDigits[b & 15];
            }
        }
        i += n;
    }
    return out;
}

}  // namespace Replay
