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
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Replay {

constexpr const char* kFormatName = "ZANDORAX REPLAY";
constexpr int kFormatVersion = 1;

struct ReplayData {
    std::string game;  // the version that recorded it
    uint64_t seed = 0;
    std::map<int, std::vector<uint32_t>> keys;  // run lengths, first of "up" answers
    std::vector<std::string> answers;
    std::vector<uint16_t> hashes;  // one per frame
};

std::string Serialise(const ReplayData& data);
// False with a message that says what is wrong (foreign, another version, truncated,
// damaged, or which line cannot be read). Never throws on any input.
bool Parse(const std::string& text, ReplayData& data, std::string& error);

// Reads and parses a file; messages name the file.
bool Load(const std::string& path, ReplayData& data, std::string& error);

// Appends one poll's answer to a key's runs.
void AppendRun(std::vector<uint32_t>& runs, bool down);

}  // namespace Replay
