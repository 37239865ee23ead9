// The command line: what starts the game with which window, and what is refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using app::Options;
using app::ParseCommandLine;

struct Parsed {
    int status;
    Options options;
    std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/games/zandorax");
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
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(p.status, -1) << what << p.err;
        EXPECT_EQ(p.options.scale, c.scale) << what;
        EXPECT_EQ(p.options.fullscreen, c.fullscreen) << what;
        EXPECT_EQ(p.options.mute, c.mute) << what;
        EXPECT_EQ(p.out + p.err, "") << what;
    }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutput) {
    for (const char* asked : {"--help", "-h"}) {
        const Parsed help = Parse({asked, "--bogus"});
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
        {{"--scale", "0"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '0'"},
        {{"--scale", "17"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '17'"},
        {{"--scale", "2x"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '2x'"},
        {{"--scale", "-1"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '-1'"},
        {{"--scale", "99999999999"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '99999999999'"},
        {{"level3"}, "zandorax: unexpected argument 'level3'"},
        // Shown short and printable, never echoed whole or raw.
        {{"--scale", std::string(100000, '9')},
         "zandorax: --scale wants a whole number from 1 to 16 or auto, not '" + std::string(40, '9') + "...'"},
        {{"--scale", "2\x1b[2J\r"}, "zandorax: --scale wants a whole number from 1 to 16 or auto, not '2\\x1b[2J\\x0d'"},
        {{"--bogus\n" + std::string(100, 'x')}, "zandorax: unknown option '--bogus\\x0a" + std::string(32, 'x') + "...'"},
        {{"a\tb"}, "zandorax: unexpected argument 'a\\x09b'"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.status, 2) << c.line;
        EXPECT_EQ(p.out, "") << c.line;
        EXPECT_EQ(p.err, c.line + "\n" + app::UsageText("zandorax")) << p.err;
    }
}

}  // namespace
