// The area select's loop for every real host.
#include "platform/dialog/dialog_session.h"

#include <algorithm>

namespace dialog {

std::string RunSession(InputDialog& dialog, const SessionHooks& hooks) {
    // The destructor calls restore on every way out of the function, a normal return or an
    // exception thrown by a hook.
    struct Restore {
        const std::function<void()>& restore;
        ~Restore() { restore(); }
    } restore{hooks.restore};

    while (dialog.Outcome() == DialogOutcome::Open) {
        // stale is asked on every pass, not only when the dialog is clean, so its flag is cleared
        // each time.
        const bool stale = hooks.stale();
        if (dialog.Dirty() || stale) hooks.show();
        // Before the first Tick, NextBlink is -1, so the first pass sleeps 0 ms. With a blink due
        // at 1530, now 1000 and wakeWithin 16, it sleeps 16; an overdue blink gives 0, never a
        // negative time.
        hooks.sleep(std::max(0.0, std::min(dialog.NextBlink() - hooks.now(), hooks.wakeWithin())));
        hooks.pump();
        dialog.Tick(hooks.now());
    }
    return dialog.Outcome() == DialogOutcome::Ok ? dialog.Field().Text() : std::string();
}

}  // namespace dialog
