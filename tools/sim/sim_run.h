#pragma once
// The headless simulator: one area of the game's own frame on the scripted host, one JSON
// line per frame. The zandorax-sim program, its tests and the benchmark share this library.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scripted/scripted_host.h"

namespace ZandoraxSim {

constexpr int kExitBadArguments = 2;
constexpr int kDefaultFrames = 2000;

struct Options {
    int area = -1;
    bool seeded = false;
    uint64_t seed = 0;
    std::string keysPath;  // empty: no key is ever held
    int frames = kDefaultFrames;
    int trial = 1;
    bool help = false;
    std::string replayPath;  // --replay: check a recorded game instead
};

// From frame `frame` on, exactly `keys` (virtual-key codes) are held.
struct KeyChange {
    int frame = 0;
    std::vector<int> keys;
};
using KeyScript = std::vector<KeyChange>;

const char* Usage();

// Fills options from the arguments after the program name. False with a message on a
// bad argument.
bool ParseArguments(const std::vector<std::string>& args, Options& o, std::string& error);

// Reads a key script; `source` names it in messages. False with "source:line: why".
bool ReadKeyScript(std::istream& in, const std::string& source, KeyScript& script, std::string& error);

// The world after a frame, as one JSON object without a line end.
std::string FrameJson(int frame);

// Plays one area on `host` and writes a line per frame; returns the frames run.
int RunSimulation(const Options& o, const KeyScript& script, scripted::ScriptedHost& host,
                  std::ostream& out);

// Plays a replay file from the program's start on `host`, checking every frame; returns
// the replay's exit status (Replay::kReplayMatches, kReplayDiffers, kReplayUnusable).
int CheckReplay(const std::string& path, scripted::ScriptedHost& host, std::ostream& out, std::ostream& err);

}  // namespace ZandoraxSim
