#pragma once
// The program's command line: how big the window starts, whether it starts fullscreen, and
// whether the run is recorded or a recording played back.
// GNU conventions: --help (or -h) and --version print to standard output and end with status 0; an
// unknown option or a bad value gives one line and the usage on standard error, status 2.
#include <iosfwd>
#include <string>

#include "platform/view/fill_rule.h"

namespace app {

struct Options {
    int scale = 0;  // 0: the largest whole factor that fits the desktop
    bool fullscreen = false;
    bool mute = false;   // --mute: start with music and effects off (M switches)
    std::string record;  // --record FILE: write what decides this run, for --replay
    std::string replay;  // --replay FILE: play a recording back in the window
};

constexpr int kMaxScale = view::kMaxWholeFactor;

// Parses argv into options. Returns -1 when the game should start, otherwise the exit
// status, having printed what the player asked for (or the complaint) to out or err.
// version is what --version shows after the program's name.
int ParseCommandLine(int argc, char** argv, const std::string& version, Options& options, std::ostream& out,
                     std::ostream& err);

std::string UsageText(const std::string& program);

// A message (the usage, a complaint) laid out for a message box, whose font is proportional,
// so columns of blanks do not line up: each option on a line of its own and what it does on
// the lines after it, indented and wrapped short of the box's own margin.
std::string ForBox(const std::string& text);

}  // namespace app
