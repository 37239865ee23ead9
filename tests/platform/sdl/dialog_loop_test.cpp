// The area-select dialog opened and closed many times in a row, every way it can close,
// with the focus handed straight back to the game window: the program never dies of an X
// error and every answer arrives. Runs on bare Xvfb and, through tests/with_wm.sh, under
// a window manager, where the focus moves for real.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog/input_dialog.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

std::string Id(Window w) { return std::to_string(static_cast<unsigned long>(w)); }

TEST(DialogLoopTest, OpenAndCloseManyTimesWithoutAnXError) {
    constexpr int kRounds = 25;
    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child loop;
    ASSERT_TRUE(loop.Start({ZX_DIALOG_LOOP_EXE, std::to_string(kRounds)}));
    const Window game = x.Find("Dialog loop", 20000);
    ASSERT_NE(game, 0u) << loop.Stderr();

    std::string expected;
    for (int i = 0; i < kRounds; ++i) {
        const Window dialog = x.Find("AREA SELECT", 20000);
        ASSERT_NE(dialog, 0u) << "round " << i << ": " << loop.Stderr();
        x.Focus(dialog);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const std::string typed = std::to_string(i % 41);
        X11Driver::Run("xdotool type " + typed + " 2>&1");
        switch (i % 4) {
            case 0:
                X11Driver::Run("xdotool key Return");
                expected += "answer: " + typed + "\n";
                break;
            case 1:
                X11Driver::Run("xdotool key Escape");
                expected += "answer: \n";
                break;
            case 2:
                x.RequestClose(dialog);
                expected += "answer: \n";
                break;
            case 3: {
                using namespace dialog::DialogLayout;
                X11Driver::Run("xdotool mousemove --window " + Id(dialog) + " " + std::to_string(kOk.x + 10) + " " +
                               std::to_string(kOk.y + 10) + " click 1");
                expected += "answer: " + typed + "\n";
                break;
            }
        }
        x.Focus(game);  // at once, as a player clicking back into the game would
        // The answer arrives before the next round's dialog is looked for.
        for (int waited = 0; waited < 20000; waited += 20) {
            if (loop.Stderr().find(expected) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(loop.Stderr().find(expected), std::string::npos) << "round " << i << ":\n" << loop.Stderr();
    }
    const auto status = loop.WaitExit(20000);
    ASSERT_TRUE(status.has_value()) << loop.Stderr();
    EXPECT_EQ(*status, 0) << loop.Stderr();
    EXPECT_EQ(loop.Stderr().find("X Error"), std::string::npos) << loop.Stderr();
}

}  // namespace
