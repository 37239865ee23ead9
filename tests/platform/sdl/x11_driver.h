#pragma once
// Drives the real program from outside, as a player's desktop would: starts it, finds its
// windows, reads their geometry, sends the window manager's close message or destroys them.
#include <fcntl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "testing/scratch_dir.h"

extern char** environ;

namespace X11Driver {

inline std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A child process with stderr captured to a file of its own.
struct Child {
    pid_t pid = -1;
    ScratchDir scratch{"zandorax-child"};
    std::string stderrPath = scratch / "stderr.txt";

    // env: changes to this process's environment, "NAME=value" to set, "NAME" to unset.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            const std::string name = var.substr(0, var.find('='));
            bool changed = false;
            for (const auto& c : env) changed = changed || c.substr(0, c.find('=')) == name;
            if (!changed) vars.push_back(var);
        }
        for (const auto& c : env) {
            if (c.find('=') != std::string::npos) vars.push_back(c);
        }
        std::vector<char*> envp;
        for (auto& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }
    // The exit status, or nothing if it is still running after timeoutMs.
    std::optional<int> WaitExit(int timeoutMs) {
        for (int waited = 0; waited <= timeoutMs; waited += 20) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    std::string Stderr() const {
        std::ifstream in(stderrPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

class Display {
public:
    Display() : d_(XOpenDisplay(nullptr)) {
        // A server busy with a client that just left may turn a new one away for a moment.
        for (int tries = 0; !d_ && tries < 30; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            d_ = XOpenDisplay(nullptr);
        }
        // Windows come and go while we look: a vanished one is no failure of ours.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~Display() {
        if (d_) XCloseDisplay(d_);
    }
    bool ok() const { return d_ != nullptr; }

    // The first top-level window whose name is exactly name, waiting up to timeoutMs.
    Window Find(const std::string& name, int timeoutMs) {
        for (int waited = 0; waited <= timeoutMs; waited += 50) {
            if (Window w = Search(DefaultRootWindow(d_), name)) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    std::string Name(Window w) {
        // The raw property: SDL writes some names as UTF8_STRING, which XFetchName skips.
        XTextProperty prop{};
        std::string out;
        if (XGetWMName(d_, w, &prop) && prop.value) {
            out.assign(reinterpret_cast<const char*>(prop.value), prop.nitems);
            XFree(prop.value);
        }
        return out;
    }
    std::pair<int, int> ClientSize(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, w, &a);
        return {a.width, a.height};
    }
    // The size hints' minimum, and whether a maximum is set at all.
    std::pair<int, int> MinSize(Window w, bool& hasMax) {
        XSizeHints hints{};
        long supplied = 0;
        hasMax = false;
        if (!XGetWMNormalHints(d_, w, &hints, &supplied)) return {0, 0};
        hasMax = (hints.flags & PMaxSize) != 0;
        return (hints.flags & PMinSize) ? std::make_pair(hints.min_width, hints.min_height) : std::make_pair(0, 0);
    }
    // Waits until the window's client has this size; the last size seen either way.
    std::pair<int, int> AwaitSize(Window w, std::pair<int, int> size, int timeoutMs) {
        auto now = ClientSize(w);
        for (int waited = 0; now != size && waited < timeoutMs; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            now = ClientSize(w);
        }
        return now;
    }
    // What the window manager sends when the player clicks the close box.
    void RequestClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, w, False, NoEventMask, &e);
        XFlush(d_);
    }
    // What `xdotool windowclose` does: destroys the window outright, from this connection.
    void Destroy(Window w) {
        XDestroyWindow(d_, w);
        XSync(d_, False);
    }
    std::pair<int, int> ScreenSize() { return ClientSize(DefaultRootWindow(d_)); }
    // The names of the atoms in a window's property of atoms (_NET_WM_WINDOW_TYPE...).
    std::vector<std::string> AtomNames(Window w, const char* property) {
        std::vector<std::string> names;
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, w, XInternAtom(d_, property, False), 0, 64, False, XA_ATOM, &type, &format, &n,
                               &after, &data) != Success || !data)
            return names;
        for (unsigned long i = 0; i < n; ++i) {
            if (char* name = XGetAtomName(d_, reinterpret_cast<Atom*>(data)[i])) {
                names.push_back(name);
                XFree(name);
            }
        }
        XFree(data);
        return names;
    }
    Window TransientFor(Window w) {
        Window owner = 0;
        return XGetTransientForHint(d_, w, &owner) ? owner : 0;
    }
    // The client's top left corner on the screen.
    std::pair<int, int> Position(Window w) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // The window's pixels as 0xRRGGBB, row by row.
    std::vector<uint32_t> Grab(Window w, int& width, int& height) {
        std::tie(width, height) = ClientSize(w);
        std::vector<uint32_t> out;
        XImage* img = XGetImage(d_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!img) return out;
        out.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(uint32_t(XGetPixel(img, x, y)) & 0xFFFFFFu);
        XDestroyImage(img);
        return out;
    }
    void Resize(Window w, int width, int height) {
        XMoveResizeWindow(d_, w, 0, 0, unsigned(width), unsigned(height));  // all of it on the screen
        XFlush(d_);
    }
    // Lays a black window over w for a moment and takes it away again, as another program's
    // window passing over it would: what w showed there is gone until w repaints it.
    void Cover(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, w, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
        XSetWindowAttributes set{};
        set.override_redirect = True;
        set.background_pixel = BlackPixel(d_, DefaultScreen(d_));
        const Window cover = XCreateWindow(d_, DefaultRootWindow(d_), x, y, unsigned(a.width), unsigned(a.height), 0,
                                           CopyFromParent, InputOutput, CopyFromParent,
                                           CWOverrideRedirect | CWBackPixel, &set);
        XMapRaised(d_, cover);
        XSync(d_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XDestroyWindow(d_, cover);
        XSync(d_, False);
    }
    void Focus(Window w) {
        XSetInputFocus(d_, w, RevertToParent, CurrentTime);
        XFlush(d_);
    }

private:
    Window Search(Window parent, const std::string& name) {
        Window root = 0, up = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (!XQueryTree(d_, parent, &root, &up, &kids, &n)) return 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            if (Name(kids[i]) == name) {
                XWindowAttributes a{};
                XGetWindowAttributes(d_, kids[i], &a);
                if (a.map_state == IsViewable) found = kids[i];
            }
            if (!found) found = Search(kids[i], name);
        }
        if (kids) XFree(kids);
        return found;
    }
    ::Display* d_;
};

}  // namespace X11Driver
