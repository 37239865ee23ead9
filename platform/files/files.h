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

// Opens a regular file for reading; nullptr with the reason in why, at once, for a pipe, a
// device or a folder, before any byte is read.
std::FILE* OpenRegularFile(const std::string& path, std::string& why);

// A file written whole or not at all. Open checks the target (a regular file we may write,
// or nothing yet) and makes an empty file beside it, "NAME.recording-XXXXXX", in the same
// folder so the rename at the end is atomic; Commit writes the bytes there, flushes them to
// the disk and only then puts the file in the target's place. Until then an earlier file of
// that name stays whole; a program killed outright leaves at most the empty temporary file,
// which is nobody's and may be deleted. Every failure says the system's reason.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() { Abandon(); }

    bool Open(const std::string& path, std::string& why);
    bool Commit(const std::string& bytes, std::string& why);
    // Removes the temporary file, if it is still there; the target stays as it was.
    void Abandon();
    // The temporary file's path while it is open.
    const std::string& TemporaryPath() const { return temporary_; }

private:
    std::string target_, temporary_;
    intptr_t handle_ = -1;  // the system's descriptor or handle of the temporary file
};

// The whole file, if it is a regular file of at most maxBytes; else false and a reason.
bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// The program's command line as UTF-8 words (argv[0] first), so a path in any script reaches
// the opens above whole: argv itself where the system gives UTF-8, the wide command line on
// Windows, whose narrow one goes through a code page.
std::vector<std::string> CommandLineWords(int argc, char** argv);

}  // namespace files
