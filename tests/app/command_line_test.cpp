// The command line: what starts the game with which window, and what is refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using app::Options;
using app::ParseCommandLine;

// What one parse produced: the status code, the options filled in, and everything written to each
// stream.
struct Parsed {
    int status;
    Options options;
    std::string out, err;
};

// Prepends the program name as argv[0] and builds a null-terminated argv of pointers into args'
// own strings, which stay alive for the call. The version passed is 1.02, which the --version
// check expects back.
Parsed Parse(std::vector<std::string> args, const std::string& program = "/usr/games/zandorax") {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Parsed p{};
    std::ostringstream out, err;
    p.status = app::ParseCommandLine(int(args.size()), argv.data(), "1.02", p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Each case must leave status -1, print nothing and give these options. Scale 0 is the default and
// also what auto gives. When an option repeats or two options contradict, the later one wins, as
// with --scale 2 --scale auto or --fullscreen --windowed.
TEST(CommandLineTest, OptionsThatStartTheGame) {
    struct Case {
        std::vector<std::string> args;
        int scale;
        bool fullscreen;
        bool mute = false;
    } const cases[] = {
        {{}, 0, false},
        {{"--scale", "3"}, 3, false},
        {{"--scale=1"}, 1, false},
        {{"--scale", "16"}, 16, false},
        {{"--scale", "2", "--scale", "auto"}, 0, false},
        {{"--fullscreen"}, 0, true},
        {{"--fullscreen", "--windowed"}, 0, false},
        {{"--windowed", "--full"}, 0, true},  // an unambiguous abbreviation, as getopt allows
        {{"--record", "run.zxr", "--scale", "2"}, 2, false},
        {{"--mute", "--fullscreen"}, 0, true, true},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        // Labels failures by the first argument only, or (none) for an empty command line.
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(p.status, -1) << what << p.err;
        EXPECT_EQ(p.options.scale, c.scale) << what;
        EXPECT_EQ(p.options.fullscreen, c.fullscreen) << what;
        EXPECT_EQ(p.options.mute, c.mute) << what;
        EXPECT_EQ(p.out + p.err, "") << what;
    }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutput) {
    // Help wins over the bad option after it and exits with 0. -h is run from a Windows path with
    // a non-Latin folder, yet the usage still names the program plainly as zandorax.
    for (const char* asked : {"--help", "-h"}) {
        const Parsed help = Parse({asked, "--bogus"}, asked[1] == 'h' ? "Z:\\tmp\\Игры\\zandorax.exe" : "zandorax");
        EXPECT_EQ(help.status, 0) << asked;
        EXPECT_EQ(help.out.rfind("Usage: zandorax [OPTION]...\n", 0), 0u) << help.out;
        for (const char* option : {"--scale N|auto", "--fullscreen", "--windowed", "--mute", "--help, -h", "--version"})
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
        EXPECT_EQ(help.err, "") << asked;
    }

    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zandorax 1.02\n");
    EXPECT_EQ(version.err, "");
}

// A mistake ends with status 2 and leaves standard output empty. Over-long values are cut after 40
// input characters and marked with ..., counted before escaping: --bogus, the newline and 32 x
// make 40. The cut counts letters, not bytes, so after 39 x the whole three-byte katakana letter
// is kept.
TEST(CommandLineTest, MistakesGiveOneLineAndTheUsageOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } const cases[] = {
        {{"--bogus"}, "zandorax: unknown option '--bogus'"},
        {{"-x"}, "zandorax: unknown option '-x'"},
        {{"--fullscreen=yes"}, "zandorax: unknown option '--fullscreen=yes'"},
        {{"--scale"}, "zandorax: no value for '--scale'"},
        {{"--record", "a.zxr", "--replay", "b.zxr"}, "zandorax: --record and --replay cannot be used together"},
        {{"--record", ""}, "zandorax: --record wants a file name, not an empty one"},
        {{"--replay="}, "zandorax: --replay wants a file name, not an empty one"},
        {{"--scale", "0"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '0'"},
        {{"--scale", "17"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '17'"},
        {{"--scale", "2x"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '2x'"},
        {{"--scale", "-1"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '-1'"},
        {{"--scale", "99999999999"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '99999999999'"},
        {{"level3"}, "zandorax: unexpected argument 'level3'"},
        // Shown short and printable, never echoed whole or raw.
        {{"--scale", std::string(100000, '9')},
         "zandorax: --scale wants a whole number from 1 to 16 or auto, not '" + std::string(40, '9') + "...'"},
        {{"--scale", "2\x1b[2J\r"},
         "zandorax: --scale wants a whole number from 1 to 16 or auto, not '2\\x1b[2J\\x0d'"},
        {{"--bogus\n" + std::string(100, 'x')},
         "zandorax: unknown option '--bogus\\x0a" + std::string(32, 'x') + "...'"},
        {{"a\tb"}, "zandorax: unexpected argument 'a\\x09b'"},
        // Valid UTF-8 and a path's own separators stay as they are; C1 controls and bytes that
        // are not UTF-8 are escaped, and the cut never splits a letter.
        {{"C:\\Игры ゲーム\\Ελλάδα.zxr"}, "zandorax: unexpected argument 'C:\\Игры ゲーム\\Ελλάδα.zxr'"},
        {{"\xd0\x98\xd0 \xc2\x85 \xed\xa0\x80 \xf4\x90\x80\x80"},
         "zandorax: unexpected argument '\xd0\x98\\xd0 \\xc2\\x85 \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80'"},
        {{std::string(39, 'x') + "ゲーム"}, "zandorax: unexpected argument '" + std::string(39, 'x') + "ゲ...'"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.status, 2) << c.line;
        EXPECT_EQ(p.out, "") << c.line;
        // The whole of standard error is compared, so the usage text must follow the one line
        // directly after a single newline.
        EXPECT_EQ(p.err, c.line + "\n" + app::UsageText("zandorax")) << p.err;
    }
}

TEST(CommandLineTest, TheBoxLaysEachOptionOutOnLinesOfItsOwn) {
    // A message box's font is proportional: no line may rely on blanks lining up a column.
    const std::string box = app::ForBox("zandorax: unknown option '-x'\n" + app::UsageText("zandorax"));
    EXPECT_EQ(box.rfind("zandorax: unknown option '-x'\nUsage: zandorax [OPTION]...\n", 0), 0u) << box;
    EXPECT_NE(box.find("\n--scale N|auto\n      window size as a whole multiple of 256 x 384\n      (1 to 16); auto "),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("\n--help, -h\n      show this help and exit\n"), std::string::npos) << box;
    std::istringstream lines(box);
    std::string line;
    int options = 0;
    while (std::getline(lines, line)) {
        options += line.rfind("--", 0) == 0;
        const size_t text = line.find_first_not_of(' ');
        // Every line is blank, flush left (the header or an option), or indented by exactly six
        // spaces for description text.
        EXPECT_TRUE(text == std::string::npos || text == 0 || text == 6) << "an indent of its own: " << line;
        // No run of two spaces may follow the first text on a line, since that would only line up
        // as a column in a fixed-width font.
        EXPECT_EQ(line.find("  ", text == std::string::npos ? 0 : text), std::string::npos) << "a column: " << line;
        if (text == 6) {
            EXPECT_LE(line.size(), 50u) << "the box would wrap it, losing the indent: " << line;
        }
    }
    // Eight lines start with --, one for each option line in the box.
    EXPECT_EQ(options, 8);
}

}  // namespace
