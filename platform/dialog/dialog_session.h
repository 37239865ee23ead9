#pragma once
// The area select's loop, the same on every real host: draw the panel when it changed or
// the picture under it did, sleep until input, the caret's next blink or the host's next
// duty (the game's timer tick, a gamepad's poll), let the host serve its window, and,
// however the session ends, give the game its window and keys back. The host brings only
// these hooks.
#include <functional>
#include <string>

#include "platform/dialog/input_dialog.h"

namespace dialog {

struct SessionHooks {
    std::function<double()> now;
    // Draws the panel where the host shows it: over the picture or in a window of its own.
    std::function<void()> show;
    // Whether the panel must be drawn again though it did not change (its window was
    // exposed, the picture under it was presented anew); asking clears it.
    std::function<bool()> stale;
    // Milliseconds until the host must look again though no input came.
    std::function<double()> wakeWithin;
    // Sleeps at most ms, ending early when input comes; the host hands the input to the panel.
    std::function<void(double ms)> sleep;
    // After each sleep: the game's window and timer served.
    std::function<void()> pump;
    // At the end, by an answer or by an exception (the game's close box ends the program).
    std::function<void()> restore;
};

// The field's text on OK, empty on Cancel.
std::string RunSession(InputDialog& dialog, const SessionHooks& hooks);

}  // namespace dialog
