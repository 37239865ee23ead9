// The headless simulator: one area of the game's own frame on the scripted host, one JSON
// line per frame.
#include "tools/sim/sim_run.h"

#include <charconv>
#include <limits>
#include <sstream>
#include <string_view>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "replay/replay.h"
#include "rules/world_state.h"

namespace ZandoraxSim {

namespace {

// Whole-text decimal number within [lo, hi].
template <typename T>
bool ParseNumber(std::string_view text, T lo, T hi, T& out) {
    // std::from_chars takes no leading spaces or '+', and stops at the first character it cannot
    // use. So "12x" reads 12 but leaves ptr on 'x' and is refused, and a number too large for T
    // gives result_out_of_range. On any refusal `out` keeps its old value; for example, "51" for
    // the area passes parsing but fails the hi test.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return false;
    out = value;
    return true;
}

// Only ASCII letters are upper-cased, so "left", "Left" and "LEFT" all match. Any other name gives
// 0, the value ReadKeyScript takes as an unknown key.
int KeyCode(std::string name) {
    for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name == "LEFT") return M_Function::VK_LEFT;
    if (name == "UP") return M_Function::VK_UP;
    if (name == "RIGHT") return M_Function::VK_RIGHT;
    if (name == "DOWN") return M_Function::VK_DOWN;
    if (name == "SPACE") return M_Function::VK_SPACE;
    return 0;
}

// Writes the values as a JSON array with no spaces: {3,-1} gives "[3,-1]", and n of 0 gives "[]".
void AppendList(std::string& out, const int* values, int n) {
    out += '[';
    for (int k = 0; k < n; ++k) {
        if (k) out += ',';
        out += std::to_string(values[k]);
    }
    out += ']';
}

// Holds exactly the keys of the script's line for this frame (changes only).
void ApplyKeys(scripted::ScriptedHost& host, const KeyScript& script, int frame,
                      size_t& next) {
    // `next` is the caller's cursor into the script. ReadKeyScript keeps the frames strictly
    // rising, so at most one change matches a frame and the cursor only moves forward. A frame
    // with no line leaves the keys as the previous change set them.
    if (next >= script.size() || script[next].frame != frame) return;
    const KeyChange& change = script[next++];
    // All five keys are set on every change, so a key missing from the new line is released. A key
    // named twice is simply held.
    for (int vk : {M_Function::VK_LEFT, M_Function::VK_UP, M_Function::VK_RIGHT,
                   M_Function::VK_DOWN, M_Function::VK_SPACE}) {
        bool held = false;
        for (int k : change.keys) held = held || k == vk;
        host.SetKey(vk, held);
    }
}

}  // namespace

const char* Usage() {
    return "usage: zandorax-sim --area N [--seed S] [--keys FILE] [--frames M] [--trial T]\n"
           "       zandorax-sim --replay FILE\n"
           "  --area N    area to play, 0..50 (required)\n"
           "  --seed S    seed of the random generator (default: the host's fixed seed)\n"
           "  --keys FILE lines 'F KEY...': from frame F on exactly these keys are held;\n"
           "              keys LEFT UP RIGHT DOWN SPACE; 'F' alone releases all; # comments\n"
           "  --frames M  at most M frames (default 2000); stops earlier when play ends\n"
           "  --trial T   trial count shown in the status line (default 1)\n"
           "  --replay FILE  check a recorded game headless: exit 0 when every frame matches\n"
           "              (the final state is printed), 1 at the first frame that differs,\n"
           "              2 when the file cannot be used\n";
}

// Fills options from the arguments after the program name. False with a message on a
// bad argument.
bool ParseArguments(const std::vector<std::string>& args, Options& o, std::string& error) {
    // haveOther notes any option except --replay; --help skips it through the continue below. So
    // "--replay F --help" is accepted, and main then prints the usage.
    bool haveArea = false;
    bool haveOther = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // "--area=12" splits into name "--area" and value "12". Only words starting with "--" are
        // split, so "-h" never takes an inline value.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name != "--area" && name != "--seed" && name != "--keys" && name != "--frames" &&
            name != "--trial" && name != "--replay") {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
        // The next word is taken as the value even when it starts with "--". For example, "--keys
        // --area" sets keysPath to "--area".
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        bool ok = true;
        std::string wanted;
        haveOther = haveOther || name != "--replay";
        if (name == "--replay") {
            ok = !value.empty();
            o.replayPath = value;
            wanted = "a file name";
        } else if (name == "--area") {
            // o.area keeps its default of -1 until a valid value arrives, and haveArea follows the
            // last --area given.
            ok = ParseNumber(value, 0, 50, o.area);
            haveArea = ok;
            wanted = "a whole number from 0 to 50";
        } else if (name == "--seed") {
            ok = ParseNumber(value, uint64_t(0), std::numeric_limits<uint64_t>::max(), o.seed);
            o.seeded = ok;
            wanted = "a whole number from 0 to 18446744073709551615";
        } else if (name == "--frames") {
            // 0 is allowed: RunSimulation then runs no frame, writes nothing and returns 0.
            ok = ParseNumber(value, 0, 100000000, o.frames);
            wanted = "a whole number from 0 to 100000000";
        } else if (name == "--trial") {
            ok = ParseNumber(value, 1, 32767, o.trial);
            wanted = "a whole number from 1 to 32767";
        } else {
            ok = !value.empty();
            o.keysPath = value;
            wanted = "a file name";
        }
        if (!ok) {
            error = "bad value '" + value + "' for " + name + ": expected " + wanted;
            return false;
        }
    }
    // The checks run after the loop, so the order of the options does not matter. For example,
    // "--area 3 --replay F" is refused here just as "--replay F --area 3" is.
    if (!o.replayPath.empty()) {
        if (haveOther) {
            error = "--replay takes no other option";
            return false;
        }
        return true;
    }
    // --help alone needs no area, because main prints the usage before using any other option.
    if (!haveArea && !o.help) {
        error = "missing --area N (0..50)";
        return false;
    }
    return true;
}

// Reads a key script; `source` names it in messages. False with "source:line: why".
bool ReadKeyScript(std::istream& in, const std::string& source, KeyScript& script,
                          std::string& error) {
    // A '#' drops the rest of its line, and blank or comment-only lines are skipped but still
    // counted, so messages give the file's own line numbers. Frames start at 1 because
    // RunSimulation numbers its first frame 1. A line with only a frame gives an empty key list,
    // which releases every key. On an error the script keeps the lines read so far.
    script.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        const std::string where = source + ":" + std::to_string(number) + ": ";
        KeyChange change;
        if (!ParseNumber(word, 1, std::numeric_limits<int>::max(), change.frame)) {
            error = where + "expected a frame number from 1 up, found '" + word + "'";
            return false;
        }
        if (!script.empty() && change.frame <= script.back().frame) {
            error = where + "frame " + word + " does not come after frame " +
                    std::to_string(script.back().frame);
            return false;
        }
        while (words >> word) {
            const int vk = KeyCode(word);
            if (vk == 0) {
                error = where + "unknown key '" + word + "' (keys: LEFT UP RIGHT DOWN SPACE)";
                return false;
            }
            change.keys.push_back(vk);
        }
        script.push_back(change);
    }
    // getline ends a normal read by setting eof and fail, so only bad() marks a real read failure.
    if (in.bad()) {
        error = source + ": could not be read";
        return false;
    }
    return true;
}

// The world after a frame's DrawFrame, as one JSON object without a line end.
std::string FrameJson(int frame) {
    using namespace Module1;
    // Reads the game's globals directly, in a fixed key order. The reserve covers a typical frame
    // without regrowing the string.
    std::string s;
    s.reserve(512);
    s += "{\"frame\":" + std::to_string(frame) + ",\"area\":" + std::to_string(AreaNo) +
         ",\"state\":" + std::to_string(PlayState) + ",\"hp\":" + std::to_string(GuardianHP) +
         ",\"countdown\":" + std::to_string(FireCountdown);
    // Index 0 is the ship and 1 the guardian, each written as [x,y,dx,dy].
    for (int n = 0; n < 2; ++n) {
        const int actor[] = {ActorX[n], ActorY[n], ActorDX[n], ActorDY[n]};
        s += n == 0 ? ",\"ship\":" : ",\"guardian\":";
        AppendList(s, actor, 4);
    }
    // Only slots not free are listed, each led by its slot index as [i,state,x,y], so a reader can
    // follow one shot from frame to frame.
    s += ",\"shots\":[";
    bool first = true;
    for (int i = 0; i < kShotSlots; ++i) {
        if (ShotState[i] == kShotFree) continue;
        if (!first) s += ',';
        first = false;
        const int shot[] = {i, ShotState[i], ShotX[i], ShotY[i]};
        AppendList(s, shot, 4);
    }
    s += "],\"bullets\":[";
    first = true;
    // Each bullet that is on is written as [i,x,y,dx,dy,lunged].
    for (int i = 0; i < kBulletSlots; ++i) {
        if (BulletOn[i] == 0) continue;
        if (!first) s += ',';
        first = false;
        const int bullet[] = {i, BulletX[i], BulletY[i], BulletDX[i], BulletDY[i], BulletLunged[i]};
        AppendList(s, bullet, 6);
    }
    s += "]}";
    return s;
}

int RunSimulation(const Options& o, const KeyScript& script, scripted::ScriptedHost& host,
                  std::ostream& out) {
    using namespace Module1;
    // The host is installed first so the game's calls during setup reach it. Then the area and
    // trial are set and ResetArea runs. PlayState is forced to kInPlay, which starts play in the
    // chosen area without the title.
    M_Function::UseHost(&host);
    PrepareGame(o.seeded ? o.seed : M_Function::ClockSeed());
    AreaNo = Int(o.area);
    TrialCount = Int(o.trial);
    ResetArea();
    PlayState = kInPlay;
    size_t next = 0;
    int frame = 0;
    // Keys are applied before RunFrame, so a change at frame F already counts in frame F. The
    // frame where play stops is still written before the loop ends. With 2000 frames allowed and
    // play ending at frame 731, the function returns 731.
    while (frame < o.frames) {
        ++frame;
        ApplyKeys(host, script, frame, next);
        RunFrame();
        out << FrameJson(frame) << '\n';
        if (PlayState != kInPlay) break;
    }
    return frame;
}

// A load failure returns before the host is touched. The loaded data is moved into the player,
// which is attached only while Main runs.
int CheckReplay(const std::string& path, scripted::ScriptedHost& host, std::ostream& out, std::ostream& err) {
    Replay::ReplayData data;
    std::string error;
    if (!Replay::Load(path, data, error)) {
        err << "zandorax-sim: " << error << "\n";
        return Replay::kReplayUnusable;
    }
    Replay::Player player(std::move(data), false, out, err);
    M_Function::UseHost(&host);
    Replay::Attach(&player);
    // This status stays when Main returns without ProgramEnded, or when it fails with
    // ProgramFailed. Only ProgramEnded carries the replay's own answer.
    int status = Replay::kReplayDiffers;
    try {
        Module1::Main();
    } catch (const scripted::ProgramEnded& ended) {
        status = ended.status;
    } catch (const scripted::ProgramFailed& failure) {
        err << "zandorax-sim: " << failure.message << "\n";
    }
    // Both are detached so later code in the same process does not reach this stack-owned player
    // or the caller's host.
    Replay::Attach(nullptr);
    M_Function::UseHost(nullptr);
    return status;
}

}  // namespace ZandoraxSim
