// Replays: a recording plays back to the same frames, a changed game is caught at the frame
// where it first differs, and a damaged, truncated or foreign file is refused with a clear
// message and status 2, never half-read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/scripted/scripted_host.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "testing/scratch_dir.h"
#include "tools/sim/sim_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kReplays = std::string(ZX_SOURCE_DIR) + "/tests/replays/";
const std::string kShort = kReplays + "short.zxr";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A body made to look right: its checksum is recomputed, so only the reading can refuse it.
std::string withChecksum(std::string body) {
    uint32_t h = 2166136261u;
    for (unsigned char c : body) h = (h ^ c) * 16777619u;
    char sum[16];
    std::snprintf(sum, sizeof sum, "end %08x\n", unsigned(h));
    return body + sum;
}

const std::string kHead = "ZANDORAX REPLAY 1\ngame 1.02\nseed 1\n";

// The title's keys (Shift, Esc, Space, Left), each answering polls "up" times "up".
std::string TitleKeys(uint64_t polls) {
    std::string lines;
    for (int vk : {16, 27, 32, 37}) lines += "key " + std::to_string(vk) + " " + std::to_string(polls) + "\n";
    return lines;
}

class ReplayFiles : public ::testing::Test {
protected:
    void SetUp() override {
        text_ = ReadAll(kShort);
        ASSERT_FALSE(text_.empty()) << kShort;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Plays path headless; returns the status, with what it printed in out and err.
    int Check(const std::string& path) {
        out_.str("");
        err_.str("");
        scripted::ScriptedHost host;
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

    ScratchDir scratch_{"zandorax-replay-test"};
    const fs::path& dir_ = scratch_.path();
    std::string text_;
    std::ostringstream out_, err_;
};

TEST_F(ReplayFiles, ARecordingReadsBackAsWrittenAndReplaysToItsEnd) {
    Replay::ReplayData data;
    std::string error;
    ASSERT_TRUE(Replay::Parse(text_, data, error)) << error;
    EXPECT_EQ(Replay::Serialise(data), text_);
    EXPECT_EQ(data.answers, std::vector<std::string>{"40"});
    EXPECT_EQ(Check(kShort), Replay::kReplayMatches) << err_.str();
    EXPECT_NE(out_.str().find("replay matches: " + std::to_string(data.hashes.size()) + " frames"), std::string::npos)
        << out_.str();
}

TEST_F(ReplayFiles, AnswersWithAnyBytesSurviveTheFile) {
    Replay::ReplayData data;
    data.game = "1.02";
    data.answers = {"", " 1 7 ", "%20", "&H1F", std::string("\xE3\x81\x82\t\n", 5)};
    Replay::ReplayData back;
    std::string error;
    ASSERT_TRUE(Replay::Parse(Replay::Serialise(data), back, error)) << error;
    EXPECT_EQ(back.answers, data.answers);
}

TEST(ReplayRuns, PollsOfAKeyBecomeAlternatingRunsStartingUp) {
    std::vector<uint32_t> runs;
    for (bool down : {true, true, false, false, false, true}) Replay::AppendRun(runs, down);
    EXPECT_EQ(runs, (std::vector<uint32_t>{0, 2, 3, 1}));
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
    const Case cases[] = {
        {"a frame's hash", [](Replay::ReplayData& d) { d.hashes[19] ^= 1; }, "replay differs at frame 20 (area 40"},
        // Area 17's guardian spreads its bullets at random.
        {"another seed", [](Replay::ReplayData& d) { d.seed += 1; }, "(area 17, trial 1)", kReplays + "select-gameover.zxr"},
        {"another answer", [](Replay::ReplayData& d) { d.answers[0] = "39"; }, "replay differs at frame 1 (area 39"},
        {"fewer frames recorded", [](Replay::ReplayData& d) { d.hashes.resize(10); }, "past the recording's last frame, 10"},
        {"more frames recorded", [](Replay::ReplayData& d) { d.hashes.push_back(0); }, "its input ran out after"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(Changed(c.change, c.from)), Replay::kReplayDiffers) << c.name << ": " << out_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.name << ": " << err_.str();
    }
}

TEST_F(ReplayFiles, DamagedTruncatedOrForeignFilesAreRefusedClearly) {
    const size_t endLine = text_.rfind("\nend ");
    std::string flipped = text_;
    flipped[text_.find("answer 40") + 8] = '1';
    std::string strayByte = text_;
    strayByte.insert(text_.find("seed"), 1, '\0');
    const struct {
        const char* name;
        std::string bytes;  // empty name below: a file that is not there
        std::string message;
    } cases[] = {
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a ZANDORAX replay"},
        {"a key script", "1 SPACE\n40\n", "not a ZANDORAX replay"},
        {"a later version", "ZANDORAX REPLAY 2\n" + text_.substr(text_.find('\n') + 1),
         "version '2' is not one this game reads"},
        {"a version that is no number", "ZANDORAX REPLAY x\n", "version 'x'"},
        {"cut in half", text_.substr(0, text_.size() / 2), "truncated"},
        {"cut in its last line", text_.substr(0, text_.size() - 3), "truncated"},
        {"no line end at all", "ZANDORAX REPLAY 1", "truncated"},
        {"a changed answer", flipped, "damaged"},
        {"a stray byte", strayByte, "damaged"},
        {"a doubled line", text_.substr(0, endLine + 1) + text_.substr(endLine + 1) + text_.substr(endLine + 1),
         "damaged"},
        {"an unknown line", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nspeed 2\nframes 0\n"),
         "line 4: unknown line 'speed'"},
        {"a key out of range", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 999 1\nframes 0\n"), "line 4:"},
        {"a negative run", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 32 -1\nframes 0\n"), "line 4: '-1'"},
        {"a huge run", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 32 99999999999\nframes 0\n"), "line 4:"},
        {"a key twice", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nkey 32 1\nkey 32 2\nframes 0\n"),
         "appears twice"},
        {"a broken answer", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nanswer %4\nframes 0\n"),
         "not readable"},
        {"no seed", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nframes 0\n"), "lacks its seed"},
        {"no frames", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\n"), "lacks its frames"},
        {"too few hashes", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 3\nhash 0001 0002\n"),
         "2 frame hashes for 3"},
        {"too many hashes", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 1\nhash 0001 0002\n"),
         "more frame hashes"},
        {"a bad hash", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 1\nhash 00g1\n"),
         "'00g1' is not a frame hash"},
        {"endless frames", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 99999999999\n"),
         "expected 'frames COUNT'"},
        {"a line after the hashes", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\nseed 1\nframes 0\nseed 2\n"),
         "after the frame hashes"},
        {"an empty line", withChecksum("ZANDORAX REPLAY 1\ngame 1.02\n\nseed 1\nframes 0\n"), "line 3: empty line"},
        {"another version of the game", withChecksum("ZANDORAX REPLAY 1\ngame 0.99\nseed 1\nframes 0\n"),
         "line 2: recorded by ZANDORAX '0.99'; this is ZANDORAX 1.02"},
        {"a run of none amid others", withChecksum(kHead + "key 32 3 0 2\nframes 0\n"),
         "line 4: key 32's runs are not as recorded"},
        // Far more answers than the title could ask for: it would keep the check busy for days.
        {"answers for days on the title", withChecksum(kHead + TitleKeys(4294967295u) + "frames 0\n"),
         "damaged: key 16 answers 4294967295 polls"},
        {"answers for more than the frames", withChecksum(kHead + "key 32 1 4194400\nframes 1\nhash 0000\n"),
         "damaged: key 32"},
        {"a terminal's control bytes", withChecksum(kHead + "\x1b[2J\r\x07 1\nframes 0\n"),
         "unknown line '\\x1b[2J\\x0d\\x07'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(Write("case.zxr", c.bytes)), Replay::kReplayUnusable) << c.name << ": " << err_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.name << ": " << err_.str();
        EXPECT_NE(err_.str().find("case.zxr"), std::string::npos) << c.name << ": the message names the file";
        for (char b : err_.str()) EXPECT_FALSE((b >= 0 && b < 0x20 && b != '\n') || b == 0x7f) << c.name << ": a raw control byte";
    }
    // A file that cannot be read: the message says why.
    const struct {
        std::string path;
        std::string reason;
    } unreadable[] = {
        {(dir_ / "missing.zxr").string(), "No such file or directory"},
        {dir_.string(), "it is not a regular file"},
    };
    for (const auto& c : unreadable) {
        EXPECT_EQ(Check(c.path), Replay::kReplayUnusable) << c.path;
        EXPECT_NE(err_.str().find("cannot read the replay '" + c.path + "': " + c.reason), std::string::npos)
            << err_.str();
    }
}

// A recording that never got its bytes, or lost its end, is told from another kind of file:
// the player learns the recording went wrong, not that they picked the wrong file.
TEST_F(ReplayFiles, EmptyAndCutShortRecordingsAreToldFromForeignFiles) {
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", "the replay is empty (0 bytes)"},
        {"cut in its first word", "ZANDO", "the replay is truncated (it ends within its first line)"},
        {"cut before its version", "ZANDORAX REPLAY ", "the replay is truncated (it ends within its first line)"},
        {"cut after its first line", "ZANDORAX REPLAY 1\n", "the replay is truncated (its closing line is missing)"},
        {"cut after a few lines", text_.substr(0, text_.find("seed")), "the replay is truncated"},
        {"a word like ours", "ZANDORAS", "not a ZANDORAX replay"},
        {"a blank line", "\n", "not a ZANDORAX replay"},
        {"a blank", " ", "not a ZANDORAX replay"},
        {"text", "Hello\n", "not a ZANDORAX replay"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(Write("case.zxr", c.bytes)), Replay::kReplayUnusable) << c.name;
        EXPECT_NE(err_.str().find("case.zxr': " + c.message), std::string::npos) << c.name << ": " << err_.str();
    }
}

// Neither a pipe nor a device is read or written: either would block before play, for ever.
TEST_F(ReplayFiles, APipeOrADeviceIsRefusedAtOnce) {
    const std::string fifo = (dir_ / "fifo.zxr").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(Check(path), Replay::kReplayUnusable) << path;
        EXPECT_NE(err_.str().find("not a regular file"), std::string::npos) << err_.str();
        Replay::Recorder recorder;
        std::string error;
        EXPECT_FALSE(recorder.Open(path, error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

// A file that went through a Windows checkout (CR LF line ends) is the same recording.
TEST_F(ReplayFiles, CrLfLineEndsReadAsTheyWereWritten) {
    std::string crlf;
    for (char c : text_) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Check(Write("crlf.zxr", crlf)), Replay::kReplayMatches) << err_.str();
}

// The runs of a key cost no more than the bytes that write them, and answers no game could
// ask for are refused while they are read: 64 MB of runs, once 200 MB spread over every key
// and 700 MB in one line.
TEST_F(ReplayFiles, ReadingALargeFileTakesMemoryInProportion) {
    const struct {
        const char* name;
        int keys, runs;  // key lines, and runs of one poll on each
        bool readable;
    } cases[] = {
        {"runs on every key", 256, 131000, true},
        {"runs in one line", 1, 33000000, false},
    };
    for (const auto& c : cases) {
        const std::string path = (dir_ / "large.zxr").string();
        {
            // Written a piece at a time, so the test itself holds none of it.
            std::ofstream file(path, std::ios::binary);
            uint32_t h = 2166136261u;
            auto put = [&](const std::string& bytes) {
                for (unsigned char b : bytes) h = (h ^ b) * 16777619u;
                file << bytes;
            };
            std::string ones;
            for (int i = 0; i < 1000; ++i) ones += " 1";
            put(kHead);
            for (int vk = 0; vk < c.keys; ++vk) {
                put("key " + std::to_string(vk));
                for (int i = 0; i < c.runs / 1000; ++i) put(ones);
                put("\n");
            }
            put("frames 0\n");
            char sum[16];
            std::snprintf(sum, sizeof sum, "end %08x\n", unsigned(h));
            file << sum;
        }
        ASSERT_GT(fs::file_size(path), 62u << 20) << c.name << ": about the size limit";
        const pid_t child = fork();
        if (child == 0) {
            // In a process of its own, where the peak is this reading's alone.
            Replay::ReplayData data;
            std::string error;
            const bool read = Replay::Load(path, data, error);
            rusage use{};
            getrusage(RUSAGE_SELF, &use);
#ifdef __SANITIZE_ADDRESS__
            const bool inProportion = true;  // the sanitizer's own books would count too
#else
            const bool inProportion = use.ru_maxrss < 150 * 1024;
#endif
            std::printf("%s: peak %ld KB; %s\n", c.name, use.ru_maxrss, error.c_str());
            std::fflush(stdout);
            _exit(read == c.readable && inProportion ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": see its line above";
    }
}

// A host handed a progress callback hears of a file's reading about every MB, through both
// passes up to their whole, with the same result as without one; a file refused at its seal
// is told only until then, and a small one not at all.
TEST_F(ReplayFiles, ALoadTellsItsProgressAboutEveryMegabyte) {
    std::string hashes;
    const int lines = 40000;  // 3.4 MB
    for (int line = 0; line < lines; ++line) {
        hashes += "hash";
        for (int i = 0; i < 16; ++i) hashes += " 0000";
        hashes += "\n";
    }
    const std::string large = withChecksum(kHead + "frames " + std::to_string(16 * lines) + "\n" + hashes);
    std::string damaged = large;
    damaged[damaged.size() / 2] = '1';
    const struct {
        const char* name;
        std::string bytes;
        size_t calls;                   // how many times it is told, at the least
        double lastPart, lastPartMost;  // the part of the whole it has read when last told
    } cases[] = {
        {"a valid file", large, 6, 0.85, 1},
        {"a damaged file, refused at the end of its first reading", damaged, 3, 0.35, 0.5},
        {"a small file", text_, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string path = Write("progress.zxr", c.bytes);
        std::vector<std::pair<uint64_t, uint64_t>> told;
        Replay::ReplayData with, without;
        std::string errorWith, errorWithout;
        const bool readWith =
            Replay::Load(path, with, errorWith, [&](uint64_t done, uint64_t total) { told.emplace_back(done, total); });
        const bool readWithout = Replay::Load(path, without, errorWithout);
        EXPECT_EQ(readWith, readWithout) << c.name;
        EXPECT_EQ(errorWith, errorWithout) << c.name;
        EXPECT_EQ(Replay::Serialise(with), Replay::Serialise(without)) << c.name;
        EXPECT_GE(told.size(), c.calls) << c.name;
        if (c.calls == 0) {
            EXPECT_TRUE(told.empty()) << c.name;
            continue;
        }
        uint64_t last = 0;
        for (const auto& [done, total] : told) {
            EXPECT_EQ(total, 2 * c.bytes.size()) << c.name;
            EXPECT_GE(done, last + Replay::kProgressBytes) << c.name;
            EXPECT_LT(done, last + 2 * Replay::kProgressBytes) << c.name;
            last = done;
        }
        const double part = double(last) / double(2 * c.bytes.size());
        EXPECT_GE(part, c.lastPart) << c.name;
        EXPECT_LE(part, c.lastPartMost) << c.name;
    }
}

// The frames played so far bound the answers too: a file that declares many frames but
// spends its answers on the title stops as soon as it asks for more than the title could.
TEST_F(ReplayFiles, AnswersTheFramesPlayedCannotHoldStopTheCheck) {
    std::string hashes = "frames 32\n";
    for (int line = 0; line < 2; ++line) {
        hashes += "hash";
        for (int i = 0; i < 16; ++i) hashes += " 0000";
        hashes += "\n";
    }
    EXPECT_EQ(Check(Write("spin.zxr", withChecksum(kHead + TitleKeys(Replay::MostPolls(32)) + hashes))), Replay::kReplayUnusable);
    EXPECT_NE(err_.str().find("damaged: key"), std::string::npos) << err_.str();
}

}  // namespace
