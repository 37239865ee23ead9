// The area-select dialog on an X display, typed into and clicked by xdotool as a player
// would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "gfx/surfaces.h"
#include "platform/dialog/input_dialog.h"
#include "platform/m_function.h"
#include "platform/sdl/sdl_host.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

using namespace M_Function;
using namespace dialog;
using namespace sdl;

// ---- The dialog on a real display --------------------------------------------------------

const std::string kPrompt = "INPUT AREA NUMBER (0-40)";
const std::string kTitle = "AREA SELECT";
const std::string kCaption = "Dialog test";

std::string Id(Window w) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(w));
    return buf;
}

// Plays the player's part from a second thread while the main thread sits in InputBox.
// If the dialog never opens or never closes, the process ends with a message rather than
// hanging the test run.
class Player {
public:
    explicit Player(std::function<void(X11Driver::Display&, Window)> part) {
        thread_ = std::thread([this, part] {
            X11Driver::Display x;
            const Window w = x.ok() ? x.Find(kTitle, 10000) : 0;
            if (!w) Abandon("the AREA SELECT window did not appear");
            dialog_ = w;
            x.Focus(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            part(x, w);
            for (int waited = 0; !answered_; waited += 20) {
                if (waited > 15000) Abandon("the dialog did not close");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Call once InputBox has returned.
    void Finish() {
        answered_ = true;
        thread_.join();
    }
    Window Dialog() const { return dialog_; }

private:
    [[noreturn]] static void Abandon(const char* why) {
        std::fprintf(stderr, "dialog test: %s\n", why);
        std::_Exit(3);
    }
    std::thread thread_;
    std::atomic<bool> answered_{false};
    std::atomic<Window> dialog_{0};
};

void Xdo(const std::string& args) { X11Driver::Run("xdotool " + args + " 2>&1"); }

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Windows come and go while the driver walks the window tree; a window that went
        // away under it is no reason to end the test run.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        host_ = new SdlHost();
        UseHost(host_);
        host_->Start();
        Module1::frmMain.Resize(256, 384);
        host_->ShowWindow(kCaption, 256, 384);
    }
    static void TearDownTestSuite() {
        UseHost(nullptr);
        delete host_;
        host_ = nullptr;
    }
    void TearDown() override {
        host_->SetTimerEnabled(false);
        host_->SetHandlers({});
    }
    // Runs the dialog with the default "0" while the player does their part.
    static std::string Ask(std::function<void(X11Driver::Display&, Window)> part) {
        Player player(std::move(part));
        const std::string answer = host_->InputBox(kPrompt, kTitle, "0");
        player.Finish();
        return answer;
    }
    static SdlHost* host_;
};
SdlHost* DialogTest::host_ = nullptr;

struct KeyCase {
    const char* name;
    std::vector<std::string> xdotool;
    std::string answer;
};

TEST_F(DialogTest, KeyboardAnswers) {
    const KeyCase cases[] = {
        {"typing replaces the selected default, Enter is OK", {"type 17", "key Return"}, "17"},
        {"Enter alone keeps the default", {"key Return"}, "0"},
        {"Esc cancels with an empty answer", {"type 5", "key Escape"}, ""},
        {"caret keys", {"type 123", "key Home Delete End BackSpace Left", "type 9", "key KP_Enter"}, "92"},
        {"Shift+Home selects back to the start", {"type 456", "key shift+Home", "type 8", "key Return"}, "8"},
    };
    for (const KeyCase& c : cases) {
        const std::string answer = Ask([&](X11Driver::Display&, Window) {
            for (const std::string& step : c.xdotool) Xdo(step);
        });
        EXPECT_EQ(answer, c.answer) << c.name;
    }
}

TEST_F(DialogTest, OkAndCancelWorkWithTheMouse) {
    using namespace DialogLayout;
    auto click = [](const DialogBox& b) {
        return [b](X11Driver::Display&, Window w) {
            Xdo("type 3");
            Xdo("mousemove --window " + Id(w) + " " + std::to_string(b.x + b.w / 2) + " " +
                std::to_string(b.y + b.h / 2));
            Xdo("click 1");
        };
    };
    EXPECT_EQ(Ask(click(kOk)), "3");
    EXPECT_EQ(Ask(click(kCancel)), "");
}

TEST_F(DialogTest, TheCloseBoxCancelsAndTheWindowGoes) {
    Window dialog = 0;
    const std::string answer = Ask([&](X11Driver::Display& x, Window w) {
        dialog = w;
        Xdo("type 12");
        x.RequestClose(w);
    });
    EXPECT_EQ(answer, "");
    X11Driver::Display x;
    EXPECT_EQ(x.Find(kTitle, 300), 0u) << "the dialog window is still on screen";
}

TEST_F(DialogTest, CtrlVPastesAndAHugePasteIsCut) {
    ASSERT_EQ(SDL_SetClipboardText((std::string(5000, '2') + "\n").c_str()), 0) << SDL_GetError();
    EXPECT_EQ(Ask([](X11Driver::Display&, Window) { Xdo("key ctrl+v Return"); }),
              std::string(AnswerField::kMaxChars, '2'));
}

std::atomic<int> gTicks{0};

// While the dialog is open the game window's timer ticks and what it draws reaches the
// screen.
TEST_F(DialogTest, TheGameWindowLivesOnBehindIt) {
    constexpr uint32_t kDrawn = Module1::RGB(200, 40, 90);
    Module1::FillBox(Module1::frmMain, 0, 0, 256, 384, 0);
    gTicks = 0;
    // Through the game's door, which presents what a handler drew.
    SetWindowImage(&Module1::frmMain);
    SetWindowHandlers(nullptr, [] {
        Module1::FillBox(Module1::frmMain, 0, 0, 256, 384, kDrawn);
        ++gTicks;
    });
    host_->SetTimerEnabled(true);
    std::string pixel;
    const std::string answer = Ask([&](X11Driver::Display& x, Window w) {
        for (int waited = 0; gTicks < 2 && waited < 5000; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Window game = x.Find(kCaption, 1000);
        pixel = X11Driver::Run("import -window " + Id(game) + " -crop 1x1+4+4 -depth 8 txt:- 2>&1");
        x.Focus(w);
        Xdo("key Return");
    });
    EXPECT_EQ(answer, "0");
    EXPECT_GE(gTicks.load(), 2);
    EXPECT_NE(pixel.find("#C8285A"), std::string::npos) << pixel;
}

struct Unloaded {};

TEST_F(DialogTest, ClosingTheGameWindowRunsItsUnloadHandler) {
    host_->SetHandlers({[] { throw Unloaded{}; }, nullptr});
    bool unloaded = false;
    Player player([](X11Driver::Display& x, Window) { x.RequestClose(x.Find(kCaption, 1000)); });
    try {
        host_->InputBox(kPrompt, kTitle, "0");
    } catch (const Unloaded&) {
        unloaded = true;
    }
    player.Finish();
    EXPECT_TRUE(unloaded);
    X11Driver::Display x;
    EXPECT_EQ(x.Find(kTitle, 300), 0u) << "the dialog window outlived the way out";
}

}  // namespace
