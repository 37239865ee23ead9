// End requests on POSIX systems: signals.
#include "platform/sdl/base/end_requests.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <atomic>

namespace sdl {

namespace {

void AsTerminate(int) { raise(SIGTERM); }

// Replaces the default action only: a signal the program was started ignoring stays ignored.
void TakeIfDefault(int signal, void (*handler)(int)) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
    struct sigaction taken {};
    taken.sa_handler = handler;
    sigemptyset(&taken.sa_mask);
    sigaction(signal, &taken, nullptr);
}

void EndAtOnce(int signal) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    sigaction(signal, &dflt, nullptr);
}

std::atomic<pid_t> gBoxParent{0};

// In a process forked while the box shows (SDL's box runs in one): it ends with the game.
void DieWithTheGame() {
    const pid_t parent = gBoxParent.load();
    if (parent == 0) return;
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != parent) _exit(1);  // the game ended before the line above
}

}  // namespace

void TakeEndRequests(void (*)()) {
    TakeIfDefault(SIGHUP, &AsTerminate);
    TakeIfDefault(SIGQUIT, &AsTerminate);
}

void EndRequestsEndTheBox() {
    static const bool registered = pthread_atfork(nullptr, nullptr, &DieWithTheGame) == 0;
    (void)registered;
    gBoxParent = getpid();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) EndAtOnce(signal);
}

}  // namespace sdl
