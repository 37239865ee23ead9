// The headless simulator: its arguments and key scripts, and golden traces of whole areas
// that cover every movement and shot pattern (tests/golden/cases.txt lists them).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "rules/world_state.h"
#include "tools/sim/sim_run.h"

namespace {

using ZandoraxSim::KeyScript;
using ZandoraxSim::Options;

// The golden inputs and reviewed outputs are read from the source tree, not from the build folder.
const std::string kGoldenDir = std::string(ZX_SOURCE_DIR) + "/tests/golden/";

// Splits on runs of whitespace; a blank line gives an empty vector, which ParseArguments must
// reject as missing --area.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TEST(SimArguments, GoodArgumentsAndDefaults) {
    Options o;
    std::string error;
    // With only --area given, the other fields show their defaults: 2000 frames, trial 1,
    // unseeded, no key file.
    ASSERT_TRUE(ZandoraxSim::ParseArguments(Words("--area 50"), o, error)) << error;
    EXPECT_EQ(o.area, 50);
    EXPECT_EQ(o.frames, 2000);
    EXPECT_EQ(o.trial, 1);
    EXPECT_FALSE(o.seeded);
    EXPECT_TRUE(o.keysPath.empty());
    // Both the "--name value" and "--name=value" forms are accepted, the seed reaches the full
    // unsigned 64-bit maximum, and --frames 0 is allowed.
    ASSERT_TRUE(ZandoraxSim::ParseArguments(
        Words("--seed 18446744073709551615 --keys k.txt --frames 0 --trial=3 --area=0"), o, error))
        << error;
    EXPECT_EQ(o.area, 0);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.keysPath, "k.txt");
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.trial, 3);
}

TEST(SimArguments, BadArgumentsAreNamed) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each line must fail with an error naming the offending option or text: areas outside 0..50,
    // trailing garbage, an unknown option, a flag with no value, a negative seed, trial 0, and a
    // frame count in exponent form.
    const Case cases[] = {
        {"--area 51", "--area"},     {"--area -1", "--area"},        {"--area 7x", "'7x'"},
        {"", "missing --area"},      {"--area 3 --speed 2", "--speed"}, {"--area 3 --frames", "needs a value"},
        {"--area 3 --seed -4", "--seed"}, {"--area 3 --trial 0", "--trial"}, {"--area 3 --frames 1e3", "--frames"},
        {"3", "unknown option '3'"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(ZandoraxSim::ParseArguments(Words(c.args), o, error)) << c.args;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args << " -> " << error;
    }
}

TEST(SimKeyScript, ReadsFramesKeysCommentsAndReleases) {
    // '#' starts a comment to the line's end, blank lines are skipped, key names match in any case
    // and keep their written order, and a frame with no keys (9 here) is kept with an empty key
    // list.
    std::istringstream in("# warm-up\n\n1 space left\n  5 RIGHT SPACE # dodge\n9\n");
    KeyScript script;
    std::string error;
    ASSERT_TRUE(ZandoraxSim::ReadKeyScript(in, "k", script, error)) << error;
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script[0].frame, 1);
    EXPECT_EQ(script[0].keys, (std::vector<int>{M_Function::VK_SPACE, M_Function::VK_LEFT}));
    EXPECT_EQ(script[1].frame, 5);
    EXPECT_EQ(script[1].keys, (std::vector<int>{M_Function::VK_RIGHT, M_Function::VK_SPACE}));
    EXPECT_EQ(script[2].frame, 9);
    EXPECT_TRUE(script[2].keys.empty());
}

TEST(SimKeyScript, MalformedLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Frames must strictly increase (0 after 1 and 4 after 4 both fail), a line must start with a
    // number, and SHIFT is no script key; every message begins with file:line.
    const Case cases[] = {
        {"1 LEFT\n0 RIGHT\n", "keys.txt:2: "},
        {"1 LEFT\n\n3 JUMP\n", "keys.txt:3: unknown key 'JUMP'"},
        {"4 LEFT\n4 UP\n", "keys.txt:2: frame 4 does not come after frame 4"},
        {"LEFT 4\n", "keys.txt:1: expected a frame number"},
        {"2 SHIFT\n", "keys.txt:1: unknown key 'SHIFT'"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        KeyScript script;
        std::string error;
        EXPECT_FALSE(ZandoraxSim::ReadKeyScript(in, "keys.txt", script, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Runs one simulation on a fresh ScriptedHost and returns all it wrote, one JSON line per frame as
// the tests below read it.
std::string Simulate(const Options& o, const KeyScript& script) {
    scripted::ScriptedHost host;
    std::ostringstream out;
    ZandoraxSim::RunSimulation(o, script, host, out);
    return out.str();
}

// The same seed twice must give identical output and another seed different output, so area 9's
// random spread depends on the seed alone.
TEST(SimRun, SeedMakesRandomSpreadsRepeatable) {
    Options o;
    o.area = 9;  // random spread, side walls
    o.frames = 60;
    o.seeded = true;
    o.seed = 11;
    const std::string first = Simulate(o, {});
    EXPECT_EQ(Simulate(o, {}), first);
    o.seed = 12;
    EXPECT_NE(Simulate(o, {}), first);
}

TEST(SimRun, StopsAfterTheFrameThatEndsPlayAndShowsFrameOne) {
    Options o;
    o.area = 0;
    o.frames = 2000;
    // With no keys the ship is eventually hit, so the run stops long before 2000 frames: the last
    // line carries state 2 and every earlier one state 0.
    const std::string out = Simulate(o, {});  // no keys: the ship sits under the guardian's fire
    std::istringstream lines(out);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    ASSERT_FALSE(all.empty());
    EXPECT_LT(all.size(), 2000u);
    EXPECT_EQ(all.front(),
              "{\"frame\":1,\"area\":0,\"state\":0,\"hp\":30,\"countdown\":8,\"ship\":[112,320,0,0],"
              "\"guardian\":[128,64,16,0],\"shots\":[],\"bullets\":[]}");
    EXPECT_NE(all.back().find("\"state\":2"), std::string::npos) << all.back();
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        ASSERT_NE(all[i].find("\"state\":0"), std::string::npos) << all[i];
    }
}

// Golden traces: each line of cases.txt is a name and the simulator's arguments, with key
// files named relative to the golden folder; NAME.jsonl is the reviewed output.
struct GoldenCase {
    std::string name;
    std::vector<std::string> args;
};

// Called while the golden suite registers; a missing cases.txt yields no cases at all. Lines
// starting with '#' and blank lines are skipped; the first word names the case and the rest are
// simulator arguments.
std::vector<GoldenCase> GoldenCases() {
    std::ifstream in(kGoldenDir + "cases.txt");
    std::vector<GoldenCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        cases.push_back({words[0], std::vector<std::string>(words.begin() + 1, words.end())});
    }
    return cases;
}

class GoldenTraceTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTraceTest, MatchesTheReviewedTrace) {
    const GoldenCase& c = GetParam();
    Options o;
    std::string error;
    ASSERT_TRUE(ZandoraxSim::ParseArguments(c.args, o, error)) << error;
    KeyScript script;
    if (!o.keysPath.empty()) {
        std::ifstream keys(kGoldenDir + o.keysPath);
        ASSERT_TRUE(keys) << o.keysPath;
        ASSERT_TRUE(ZandoraxSim::ReadKeyScript(keys, o.keysPath, script, error)) << error;
    }
    std::istringstream actual(Simulate(o, script));
    std::ifstream expected(kGoldenDir + c.name + ".jsonl");
    ASSERT_TRUE(expected) << c.name << ".jsonl is missing";
    int line = 0;
    // Compares line by line until both streams run out; when one ends early its string stays
    // empty, so the assert stops at the first extra or missing line and reports its number.
    for (;;) {
        std::string want, got;
        const bool haveWant = bool(std::getline(expected, want));
        const bool haveGot = bool(std::getline(actual, got));
        ++line;
        if (!haveWant && !haveGot) break;
        ASSERT_EQ(got, want) << c.name << ".jsonl line " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTraceTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return info.param.name; });

// Loads each case's area through PrepareGame and ResetArea on its own host and gathers its
// patterns, so dropping a case cannot quietly leave a pattern without a golden trace.
TEST(SimGolden, CasesCoverEveryMovementAndShotPattern) {
    std::set<int> moves, shots;
    for (const GoldenCase& c : GoldenCases()) {
        Options o;
        std::string error;
        ASSERT_TRUE(ZandoraxSim::ParseArguments(c.args, o, error)) << error;
        scripted::ScriptedHost host;
        M_Function::UseHost(&host);
        Module1::PrepareGame(0);
        Module1::AreaNo = Module1::Int(o.area);
        Module1::ResetArea();
        moves.insert(Module1::MovePattern);
        shots.insert(Module1::ShotPattern);
    }
    // These are every movement and shot pattern value found in the area table.
    EXPECT_EQ(moves, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(shots, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
