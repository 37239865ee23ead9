#pragma once
// Opening files without trusting what stands under their names: the game's data/ is the
// player's folder and a replay's path is the player's word, and anything may be there. One
// backend per system (posix/, windows/), chosen when configuring, which also reads the
// command line that names a replay.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace files {

// True for a regular file (or a link to one). A FIFO or a device would block the open or
// the read for ever, with the game unable even to handle its close box.
bool IsRegularFile(const std::string& path);

// Opens a regular file (created and emptied when writing); nullptr with the reason in why,
// at once, for a pipe, a device or a folder, before any byte is read or written.
std::FILE* OpenRegularFile(const std::string& path, bool write, std::string& why);

// The whole file, if it is a regular file of at most maxBytes; else false and a reason.
bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// The program's command line as UTF-8 words (argv[0] first), so a path in any script reaches
// the opens above whole: argv itself where the system gives UTF-8, the wide command line on
// Windows, whose narrow one goes through a code page.
std::vector<std::string> CommandLineWords(int argc, char** argv);

}  // namespace files
