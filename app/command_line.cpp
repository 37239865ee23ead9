// Parsing the command line with getopt_long (behaviour.md [command-line]).
#include "app/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/printable.h"

namespace app {

namespace {

enum LongOnly { kScale = 256, kFullscreen, kWindowed, kHelp, kVersion, kRecord, kReplay, kMute };

const option kLongOptions[] = {
    {"scale", required_argument, nullptr, kScale},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"windowed", no_argument, nullptr, kWindowed},
    {"mute", no_argument, nullptr, kMute},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"record", required_argument, nullptr, kRecord},
    {"replay", required_argument, nullptr, kReplay},
    {nullptr, 0, nullptr, 0},
};

// "auto" or a whole number from 1 to kMaxScale; nothing else.
bool ReadScale(const std::string& text, int& scale) {
    if (text == "auto") {
        scale = 0;
        return true;
    }
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int n = std::atoi(text.c_str());  // NOLINT(cert-err34-c): one to three digits, checked above
    if (n < 1 || n > kMaxScale) return false;
    scale = n;
    return true;
}

// A word of the command line as a message may show it: printable and short, however long
// or strange the word (behaviour.md [command-line]).
std::string Shown(const std::string& word) { return Replay::Printable(word, 40); }

// The program's own name, however it was started: a path's folders (with either separator)
// and Windows's ".exe" say nothing to the player.
const std::string kProgram = "zandorax";

int UsageError(std::ostream& err, const std::string& program, const std::string& line) {
    err << program << ": " << line << "\n" << UsageText(program);
    return 2;
}

// A message box's layout: the indent of an option's description, and its longest line in
// characters, well within a box's width in its usual font.
const std::string kIndent(6, ' ');
constexpr size_t kBoxLine = 50;

}  // namespace

std::string ForBox(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    bool describing = false;  // the last line out is an option's description
    while (std::getline(lines, line)) {
        const size_t indent = line.find_first_not_of(' ');
        const size_t gap = indent == 2 && line[2] == '-' ? line.find("  ", 2) : std::string::npos;
        const size_t words = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
        if (words != std::string::npos) {
            out.push_back(line.substr(2, gap - 2));
            out.push_back(kIndent + line.substr(words));
            describing = true;
        } else if (describing && indent != std::string::npos && indent > 2) {
            out.back() += " " + line.substr(indent);
        } else {
            out.push_back(line);
            describing = false;
        }
    }
    // The descriptions wrapped here, short enough that the box never wraps them at its own
    // margin, where a continued line would lose its indent.
    std::string joined;
    for (const std::string& l : out) {
        if (l.rfind(kIndent, 0) != 0 || l.size() <= kBoxLine) {
            joined += l + "\n";
            continue;
        }
        std::istringstream words(l);
        std::string word, wrapped = kIndent;
        while (words >> word) {
            if (wrapped.size() > kIndent.size() && wrapped.size() + 1 + word.size() > kBoxLine) {
                joined += wrapped + "\n";
                wrapped = kIndent;
            }
            wrapped += (wrapped.size() > kIndent.size() ? " " : "") + word;
        }
        joined += wrapped + "\n";
    }
    return joined;
}

std::string UsageText(const std::string& program) {
    return "Usage: " + program + " [OPTION]...\n"
           "ZANDORAX, an arcade shooter: fifty areas against eleven guardians.\n"
           "\n"
           "  --scale N|auto  window size as a whole multiple of 256 x 384 (1 to " +
           std::to_string(kMaxScale) +
           ");\n"
           "                  auto (the default) takes the largest that fits the desktop\n"
           "  --fullscreen    start on the whole screen (Alt+Enter or F11 switches)\n"
           "  --windowed      start in a window (the default)\n"
           "  --mute          start with music and effects off (M switches them)\n"
           "  --record FILE   write everything that decides this run to FILE, for --replay\n"
           "  --replay FILE   play FILE back in the window (Tab: 1x, 2x, 4x, 8x; Esc: stop);\n"
           "                  exit status 0 when it matches, 1 when it differs, 2 when unusable\n"
           "  --help, -h      show this help and exit\n"
           "  --version       show the version and exit\n";
}

int ParseCommandLine(int argc, char** argv, const std::string& version, Options& options, std::ostream& out,
                     std::ostream& err) {
    const std::string& program = kProgram;
    // getopt keeps its place in globals: start afresh, and complain in our own words.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int previous = optind > 0 ? optind : 1;  // where the option being read starts
        const int c = getopt_long(argc, argv, ":h", kLongOptions, nullptr);
        if (c == -1) break;
        switch (c) {
            case kScale:
                if (!ReadScale(optarg, options.scale))
                    return UsageError(err, program,
                                      "--scale wants a whole number from 1 to " + std::to_string(kMaxScale) +
                                          " or auto, not '" + Shown(optarg) + "'");
                break;
            case kFullscreen: options.fullscreen = true; break;
            case kWindowed: options.fullscreen = false; break;
            case kMute: options.mute = true; break;
            case kRecord:
            case kReplay:
                // An empty name would quietly play on without recording (or replaying).
                if (*optarg == '\0')
                    return UsageError(
                        err, program,
                        std::string(c == kRecord ? "--record" : "--replay") + " wants a file name, not an empty one");
                (c == kRecord ? options.record : options.replay) = optarg;
                break;
            case 'h':
            case kHelp: out << UsageText(program); return 0;
            case kVersion:
                out << "zandorax " << version << "\n";
                return 0;
            case ':': return UsageError(err, program, "no value for '" + Shown(argv[previous]) + "'");
            default: {
                const std::string what = previous < argc ? argv[previous] : "?";
                return UsageError(err, program, "unknown option '" + Shown(what) + "'");
            }
        }
    }
    if (optind < argc) return UsageError(err, program, "unexpected argument '" + Shown(argv[optind]) + "'");
    if (!options.record.empty() && !options.replay.empty())
        return UsageError(err, program, "--record and --replay cannot be used together");
    return -1;
}

}  // namespace app
