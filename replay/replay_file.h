#pragma once
// A replay file: everything that decides a game from outside its rules, and a short hash of
// the world after every frame to check a replay against.
//
//   ZANDORAX REPLAY 1            format name and version
//   game 1.02                    the game's version that recorded it
//   seed 12345                   the random seed
//   key 32 40 3 120 0 7 ...      one line per key polled: how many polls in a row answered
//                                "up", then "down", then "up"... (so waits cost nothing)
//   answer 17                    the dialog's answers in order, %XX for other bytes
//   frames 857                   frames played, then their hashes, 16 to a line
//   hash 1a2b 03c4 ...
//   end 89abcdef                 FNV-1a of every byte before this line
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Replay {

constexpr const char* kFormatName = "ZANDORAX REPLAY";
constexpr int kFormatVersion = 1;
// The largest replay file read: the page refuses a larger one before reading it, and a
// shared link's limit is the same.
constexpr size_t kMaxFileBytes = 64u << 20;

// The game polls a key at most kPollsPerFrame times in a frame (a pause begun and ended
// within it), and between frames (the title, the story, pauses) at most
// kPollsBetweenFrames times in a whole recording (58 hours on the title): a replay whose
// answers are more than that cannot be a recording of this game, and would keep a check busy.
constexpr uint64_t kPollsPerFrame = 4;
constexpr uint64_t kPollsBetweenFrames = 1u << 22;
uint64_t MostPolls(uint64_t frames);

struct ReplayData {
    std::string game;  // the version that recorded it
    uint64_t seed = 0;
    std::map<int, std::vector<uint32_t>> keys;  // run lengths, first of "up" answers
    std::vector<std::string> answers;
    std::vector<uint16_t> hashes;  // one per frame
};

std::string Serialise(const ReplayData& data);
// False with a message that says what is wrong (foreign, another version, truncated,
// damaged, recorded by another version of the game, or which line cannot be read). CR LF
// line ends read as LF. Never throws on any input; bytes from the file appear in messages
// only as printable text.
bool Parse(const std::string& text, ReplayData& data, std::string& error);

// How far a Load has got: the bytes read so far and all it will read (the file is read
// twice, so twice its size). A host that must keep a page running hands one in.
using LoadProgress = std::function<void(uint64_t done, uint64_t total)>;
constexpr size_t kProgressBytes = 1u << 20;

// Reads and parses a file; messages name the file. Besides Parse's checks it refuses what
// is not a regular file, what is larger than the limit, and a file whose key answers are
// more than its frames could ask for. Memory stays within about twice the file's size.
// progress, when given, is told after about every kProgressBytes read.
bool Load(const std::string& path, ReplayData& data, std::string& error, const LoadProgress& progress = nullptr);

// Appends one poll's answer to a key's runs.
void AppendRun(std::vector<uint32_t>& runs, bool down);

}  // namespace Replay
