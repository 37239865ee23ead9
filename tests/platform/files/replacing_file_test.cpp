// A file written whole or not at all: the target keeps its earlier bytes (and its kind, a
// link stays a link, and its permissions) until the new ones are committed, nothing is left
// beside it either way, and a target that cannot be written is refused at Open with the
// system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplacingFile, TheTargetKeepsItsEarlierBytesUntilTheNewOnesAreCommitted) {
    const struct {
        const char* name;
        std::optional<std::string> earlier;  // nothing: no file there yet
        bool commit;
    } cases[] = {
        {"a new file, committed", std::nullopt, true},
        {"a new file, abandoned", std::nullopt, false},
        {"an earlier file, replaced", std::string("earlier\n"), true},
        {"an earlier file, abandoned", std::string("earlier\n"), false},
    };
    for (const auto& c : cases) {
        const ScratchDir scratch("zandorax-replacing");
        const fs::path target = scratch.path() / "game.zxr";
        if (c.earlier) std::ofstream(target, std::ios::binary) << *c.earlier;
        files::ReplacingFile file;
        std::string why;
        ASSERT_TRUE(file.Open(target.string(), why)) << c.name << ": " << why;
        // Beside the target, named for it, empty; the target as it was.
        const fs::path temporary = file.TemporaryPath();
        EXPECT_EQ(temporary.parent_path(), scratch.path()) << c.name;
        EXPECT_EQ(temporary.filename().string().rfind("game.zxr.recording-", 0), 0u) << c.name << ": " << temporary;
        EXPECT_EQ(fs::file_size(temporary), 0u) << c.name;
        EXPECT_EQ(ReadAll(target), c.earlier) << c.name;
        if (c.commit) {
            ASSERT_TRUE(file.Commit("the new replay\n", why)) << c.name << ": " << why;
            EXPECT_EQ(ReadAll(target), std::optional<std::string>("the new replay\n")) << c.name;
        } else {
            file.Abandon();
            EXPECT_EQ(ReadAll(target), c.earlier) << c.name;
        }
        const std::vector<std::string> left =
            c.commit || c.earlier ? std::vector<std::string>{"game.zxr"} : std::vector<std::string>{};
        EXPECT_EQ(Names(scratch.path()), left) << c.name;
    }
}

TEST(ReplacingFile, ALinkStaysALinkAndPermissionsStay) {
    const ScratchDir scratch("zandorax-replacing");
    const fs::path real = scratch.path() / "kept" / "game.zxr";
    fs::create_directories(real.parent_path());
    std::ofstream(real, std::ios::binary) << "earlier\n";
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const fs::path link = scratch.path() / "link.zxr";
    fs::create_symlink(real, link);
    files::ReplacingFile file;
    std::string why;
    ASSERT_TRUE(file.Open(link.string(), why)) << why;
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), real.parent_path()) << "not beside the file itself";
    ASSERT_TRUE(file.Commit("new\n", why)) << why;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real), std::optional<std::string>("new\n"));
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplacingFile, ATargetThatCannotBeWrittenIsRefusedAtOpenWithTheReason) {
    const ScratchDir scratch("zandorax-replacing");
    const fs::path fifo = scratch.path() / "fifo.zxr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(scratch.path() / "missing" / "game.zxr").string(), "No such file or directory"},
        {(scratch.path() / "fifo.zxr" / "game.zxr").string(), "Not a directory"},
        {fifo.string(), "it is not a regular file"},
        {scratch.path().string(), "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {"", "No such file or directory"},
    };
    for (const auto& c : cases) {
        files::ReplacingFile file;
        std::string why;
        EXPECT_FALSE(file.Open(c.path, why)) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
    }
    EXPECT_EQ(Names(scratch.path()), std::vector<std::string>{"fifo.zxr"}) << "something was left behind";
}

// A game that ends before it writes (a fatal error before play) leaves nothing behind; a
// committed file stays.
TEST(ReplacingFile, WhatWasNotCommittedGoesWhenTheProgramEnds) {
    const ScratchDir scratch("zandorax-replacing");
    const fs::path kept = scratch.path() / "kept.zxr", dropped = scratch.path() / "dropped.zxr";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never destroyed, as in a game that calls exit(): only the end of the program is left.
        auto* a = new files::ReplacingFile;
        auto* b = new files::ReplacingFile;
        std::string why;
        if (!a->Open(kept.string(), why) || !b->Open(dropped.string(), why) || !a->Commit("kept\n", why)) _exit(3);
        std::exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(Names(scratch.path()), std::vector<std::string>{"kept.zxr"});
}

}  // namespace
