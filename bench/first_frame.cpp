// zandorax-first-frame CAPTION PROGRAM [ARGS...]: starts the program and prints its process
// id and the milliseconds from the start to the first time its window (found by caption and
// by the process that made it, so a window left by an earlier run never counts) shows
// anything but black. The program keeps running; exit status 1 after 20 s without
// (ZX_FIRST_FRAME_TIMEOUT_S sets another limit, e.g. for a program that builds itself first).
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool MadeBy(Display* d, Window w, pid_t pid) {
    const Atom netWmPid = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool same = false;
    if (XGetWindowProperty(d, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data) {
        same = format == 32 && count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
    }
    return same;
}

Window FindByName(Display* d, Window w, const char* name, pid_t pid) {
    char* got = nullptr;
    if (XFetchName(d, w, &got) && got) {
        const bool same = std::strcmp(got, name) == 0;
        XFree(got);
        if (same && MadeBy(d, w, pid)) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = FindByName(d, children[i], name, pid);
    if (children) XFree(children);
    return found;
}

bool ShowsSomething(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < a.height && !lit; y += 2) {
        for (int x = 0; x < a.width && !lit; x += 2) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zandorax-first-frame CAPTION PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "zandorax-first-frame: no X display\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows come and go
    const char* limit = std::getenv("ZX_FIRST_FRAME_TIMEOUT_S");
    const double given = limit ? std::strtod(limit, nullptr) : 0;  // unreadable reads as 0: the default
    const double limitMs = (given > 0 ? given : 20.0) * 1000.0;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // Its output is not ours: whoever reads ours must not wait for it to end.
        freopen("/dev/null", "w", stdout);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    for (;;) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms > limitMs) return 1;
        const Window w = FindByName(d, DefaultRootWindow(d), argv[1], child);
        if (w && ShowsSomething(d, w)) {
            std::printf("%d %.1f\n", int(child), ms);
            return 0;
        }
        // Fine steps for a quick start; coarser ones while a long one (a build) goes on, so
        // the looking does not slow what it times.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 5000 ? 2 : 50));
    }
}
