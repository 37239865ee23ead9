// Replays: a recording plays back to the same frames, a changed game is caught at the frame
// where it first differs, and a damaged, truncated or foreign file is refused with a clear
// message and status 2, never half-read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/scripted_host.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "tests/support/scratch_dir.h"
#include "tools/sim/sim_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kReplays = std::string(ZX_SOURCE_DIR) + "/tests/replays/";
const std::string kShort = kReplays + "short.zxr";

// Reads every byte unchanged; a file that cannot be opened gives an empty string, which SetUp
// refuses.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayFiles : public ::testing::Test {
protected:
    void SetUp() override {
        text_ = ReadAll(kShort);
        ASSERT_FALSE(text_.empty()) << kShort;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is handed back and read.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Plays path headless; returns the status, with what it printed in out and err.
    int Check(const std::string& path) {
        out_.str("");
        err_.str("");
        // A fresh host for each run, so no clock time or keys carry over from an earlier check.
        M_Function::ScriptedHost host;
        return ZandoraxSim::CheckReplay(path, host, out_, err_);
    }
    // The short replay with its data changed and written back as a well-formed file.
    std::string Changed(const std::function<void(Replay::ReplayData&)>& change, const std::string& from = kShort) {
        Replay::ReplayData data;
        std::string error;
        EXPECT_TRUE(Replay::Parse(ReadAll(from), data, error)) << error;
        change(data);
        return Write("changed.zxr", Replay::Serialise(data));
    }

    // Declared before dir_ so it is constructed first: members are initialised in declaration
    // order, and dir_ is a reference into it.
    ScratchDir scratch_{"zandorax-replay-test"};
    const fs::path& dir_ = scratch_.path();
    std::string text_;
    std::ostringstream out_, err_;
};

TEST_F(ReplayFiles, ARecordingReadsBackAsWrittenAndReplaysToItsEnd) {
    Replay::ReplayData data;
    std::string error;
    ASSERT_TRUE(Replay::Parse(text_, data, error)) << error;
    // Serialising the parsed data must give back the exact bytes read, so each recording has a
    // single written form.
    EXPECT_EQ(Replay::Serialise(data), text_);
    EXPECT_EQ(data.answers, std::vector<std::string>{"40"});
    EXPECT_EQ(Check(kShort), Replay::kReplayMatches) << err_.str();
    // The frame count printed on success equals the number of hashes in the file.
    EXPECT_NE(out_.str().find("replay matches: " + std::to_string(data.hashes.size()) + " frames"), std::string::npos)
        << out_.str();
}

TEST_F(ReplayFiles, AnswersWithAnyBytesSurviveTheFile) {
    Replay::ReplayData data;
    data.game = "1.02";
    // An empty answer, spaces at both ends, a percent sign, an ampersand, non-ASCII bytes, a tab
    // and a newline must all round-trip, so answers must be encoded in the line-based file; the
    // length 5 keeps the string's bytes exactly as written.
    data.answers = {"", " 1 7 ", "%20", "&H1F", std::string("\xE3\x81\x82\t\n", 5)};
    Replay::ReplayData back;
    std::string error;
    ASSERT_TRUE(Replay::Parse(Replay::Serialise(data), back, error)) << error;
    EXPECT_EQ(back.answers, data.answers);
}

TEST(ReplayRuns, PollsOfAKeyBecomeAlternatingRunsStartingUp) {
    std::vector<uint32_t> runs;
    // Runs start with keys up. Two downs give {0, 2}, with an empty up run first; three ups add 3
    // and the last down adds 1, giving {0, 2, 3, 1}.
    for (bool down : {true, true, false, false, false, true}) Replay::AppendRun(runs, down);
    EXPECT_EQ(runs, (std::vector<uint32_t>{0, 2, 3, 1}));
    // A single run is an up run, and here it is already at the largest count a uint32_t holds.
    runs = {UINT32_MAX};
    Replay::AppendRun(runs, false);  // a full run goes on after an empty one of the other kind
    EXPECT_EQ(runs, (std::vector<uint32_t>{UINT32_MAX, 0, 1}));
}

TEST_F(ReplayFiles, AChangedGameIsCaughtWhereItFirstDiffers) {
    struct Case {
        const char* name;
        std::function<void(Replay::ReplayData&)> change;
        std::string message;
        std::string from = kShort;
    };
    // Frames are counted from 1: flipping a bit of hashes[19] is reported at frame 20. Cutting the
    // hashes to 10 makes play run past the last recorded frame. One extra hash means the recorded
    // input ends before the frames do. A changed answer shows up at frame 1 as area 39.
    const Case cases[] = {
        {"a frame's hash", [](Replay::ReplayData& d) { d.hashes[19] ^= 1; }, "replay differs at frame 20 (area 40"},
        // Area 17's guardian spreads its bullets at random.
        {"another seed", [](Replay::ReplayData& d) { d.seed += 1; }, "(area 17, trial 1)", kReplays + "select-gameover.zxr"},
        {"another answer", [](Replay::ReplayData& d) { d.answers[0] = "39"; }, "replay differs at frame 1 (area 39"},
        {"fewer frames recorded", [](Replay::ReplayData& d) { d.hashes.resize(10); }, "past the recording's last frame, 10"},
        {"more frames recorded", [](Replay::ReplayData& d) { d.hashes.push_back(0); }, "its input ran out after"},
    };
    for (const Case& c : cases) {
        // Each case overwrites changed.zxr, and the message must appear on err while the status
        // says the replay differs.
        EXPECT_EQ(Check(Changed(c.change, c.from)), Replay::kReplayDiffers) << c.name << ": " << out_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.name << ": " << err_.str();
    }
}

TEST_F(ReplayFiles, DamagedTruncatedOrForeignFilesAreRefusedClearly) {
    // Offset of the newline before the closing checksum line; the doubled-line case below repeats
    // everything after it, so that line appears twice.
    const size_t endLine = text_.rfind("\nend ");
    auto withChecksum = [](std::string body) {
        // A body made to look right: its checksum is recomputed, so only the reading can refuse it.
        uint32_t h = 2166136261u;
        for (unsigned char c : body) h = (h ^ c) * 16777619u;
        char sum[16];
        std::snprintf(sum, sizeof sum, "end %08x\n", unsigned(h));
        return body + sum;
    };
    std::string flipped = text_;
    // Offset 8 in "answer 40" is the '0', so the line becomes "answer 41" while the old checksum
    // stays, which must be reported as damage.
    flipped[text_.find("answer 40") + 8] = '1';
    std::string strayByte = text_;
    // A NUL byte goes in just before the seed line, again under the old checksum.
    strayByte.insert(text_.find("seed"), 1, '\0');
    const struct {
        const char* name;
        std::string bytes;  // empty name below: a file that is not there
        std::string message;
    } cases[] = {
        {"empty", "", "not a ZANDORAX replay"},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a ZANDORAX replay"},
        {"a key script", "1 SPACE\n40\n", "not a ZANDORAX replay"},
        {"a later version", "ZANDORAX REPLAY 2\n" + text_.substr(text_.find('\n') + 1), "version '2' is not one this game reads"},
        {"a version that is no number", "ZANDORAX REPLAY x\n", "version 'x'"},
        {"cut in half", text_.substr(0, text_.size() / 2), "truncated"},
        {"cut in its last line", text_.substr(0, text_.size() - 3), "truncated"},
        {"no line end at all", "ZANDORAX REPLAY 1", "truncated"},
        {"a changed answer", flipped, "damaged"},
        {"a stray byte", strayByte, "damaged"},
        {"a doubled line", text_.substr(0, endLine + 1) + text_.substr(endLine + 1) + text_.substr(endLine + 1), "damaged"},
        {"an unknown line", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nspeed 2\nframes 0\n"), "line 4: unknown line 'speed'"},
        {"a key out of range", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 999 1\nframes 0\n"), "line 4:"},
        {"a negative run", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 32 -1\nframes 0\n"), "line 4: '-1'"},
        {"a huge run", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 32 99999999999\nframes 0\n"), "line 4:"},
        {"a key twice", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 32 1\nkey 32 2\nframes 0\n"), "appears twice"},
        {"a broken answer", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nanswer %4\nframes 0\n"), "not readable"},
        {"no seed", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nframes 0\n"), "lacks its seed"},
        {"no frames", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\n"), "lacks its frames"},
        {"too few hashes", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 3\nhash 0001 0002\n"), "2 frame hashes for 3"},
        {"too many hashes", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 1\nhash 0001 0002\n"), "more frame hashes"},
        {"a bad hash", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 1\nhash 00g1\n"), "'00g1' is not a frame hash"},
        {"endless frames", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 99999999999\n"), "expected 'frames COUNT'"},
        {"a line after the hashes", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 0\nseed 2\n"), "after the frame hashes"},
        {"an empty line", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\n\nseed 1\nframes 0\n"), "line 3: empty line"},
    };
    for (const auto& c : cases) {
        // Every case is written to the same case.zxr, and the message must name that file as well
        // as saying what is wrong.
        EXPECT_EQ(Check(Write("case.zxr", c.bytes)), Replay::kReplayUnusable) << c.name << ": " << err_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.name << ": " << err_.str();
        EXPECT_NE(err_.str().find("case.zxr"), std::string::npos) << c.name << ": the message names the file";
    }
    // A file that cannot be read: the message says why.
    const struct {
        std::string path;
        std::string reason;
    } unreadable[] = {
        {(dir_ / "missing.zxr").string(), "no such file or directory"},
        {dir_.string(), "is a directory"},
    };
    for (const auto& c : unreadable) {
        // The refusal must quote the path and the system's reason text, for a missing file and for
        // a directory alike.
        EXPECT_EQ(Check(c.path), Replay::kReplayUnusable) << c.path;
        EXPECT_NE(err_.str().find("cannot read the replay '" + c.path + "': " + c.reason), std::string::npos)
            << err_.str();
    }
}

}  // namespace
