#pragma once
// The music as the screens use it: stopping it for good, and reading the device's mode.
#include <cctype>
#include <string>

#include "platform/m_function.h"

namespace Module1 {

// The timer goes off first, so that no tick restarts the music that is being stopped.
inline void StopMusic() {
    M_Function::SetBGMCheckEnabled(false);
    M_Function::PlayMidi("");
}

// Whether the mode query's reply says "stopped", in any case; the first seven letters count.
inline bool ModeIsStopped(const std::string& reply) {
    if (reply.size() < 7) return false;
    std::string head = reply.substr(0, 7);
    for (char& c : head) c = char(std::toupper(static_cast<unsigned char>(c)));
    return head == "STOPPED";
}

}  // namespace Module1
