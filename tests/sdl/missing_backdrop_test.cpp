// The real program with a damaged install: a missing backdrop ends it with a message that
// names the file, in a message box and on stderr, and a non-zero exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/sdl/x11_driver.h"

namespace {

namespace fs = std::filesystem;

TEST(MissingBackdropTest, EndsWithAClearMessageAndAFailureStatus) {
    // Named by process: several checkouts may run this test at once on one machine.
    const fs::path dir = fs::temp_directory_path() / ("zandorax-missing-backdrop-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::copy_file(ZX_GAME_EXE, dir / "zandorax");
    for (const auto& f : fs::directory_iterator(fs::path(ZX_BUILD_DIR) / "data")) {
        if (f.path().filename() != "bg01.jpg") fs::copy_file(f.path(), dir / "data" / f.path().filename());
    }

    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({(dir / "zandorax").string()}, (dir / "stderr.txt").string()));
    const Window w = x.Find("ZANDORAX Ver1.02", 10000);
    ASSERT_NE(w, 0u) << game.Stderr();
    x.Focus(w);
    X11Driver::Run("sleep 0.3; xdotool key space");  // a new game: the story, then area 0

    const Window box = x.Find("ZANDORAX", 30000);
    ASSERT_NE(box, 0u) << "no message box; stderr: " << game.Stderr();
    EXPECT_EQ(game.WaitExit(200), std::nullopt) << "the message should wait for the player";
    x.RequestClose(box);
    const auto status = game.WaitExit(5000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_NE(game.Stderr().find((dir / "data" / "bg01.jpg").string()), std::string::npos) << game.Stderr();
    fs::remove_all(dir);
}

}  // namespace
