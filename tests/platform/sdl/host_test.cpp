// The SDL host on a real X server: the game window, real waits, the window timer, the close
// request and key polling.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "flow/version.h"
#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "platform/sdl/sdl_host.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

using namespace M_Function;
using namespace sdl;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

const std::string kCaption = "ZANDORAX Ver" ZANDORAX_VERSION;

class SdlHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_ = new SdlHost();
        UseHost(host_);
        host_->Start();
        Module1::frmMain.Resize(256, 384);
        host_->ShowWindow("SDL host test", 256, 384);
    }
    static void TearDownTestSuite() {
        UseHost(nullptr);
        delete host_;
        host_ = nullptr;
    }
    static SdlHost* host_;
};
SdlHost* SdlHostTest::host_ = nullptr;

TEST_F(SdlHostTest, WaitLastsAtLeastItsTimeAndZeroReturnsAtOnce) {
    auto t = Clock::now();
    Wait(0);
    Wait(-3);
    EXPECT_LT(MsSince(t), 5);
    for (int ms : {1, 25, 70}) {
        t = Clock::now();
        Wait(ms);
        const double took = MsSince(t);
        EXPECT_GE(took, ms);
        EXPECT_LT(took, ms + 250) << "a wait of " << ms << " ms overran badly";
    }
}

double gTickAt = -1;

TEST_F(SdlHostTest, TheTimerTicksOneIntervalAfterItIsEnabled) {
    gTickAt = -1;
    host_->SetHandlers({nullptr, [] {
                            if (gTickAt < 0) gTickAt = TheHost().NowMs();
                        }});
    const double enabledAt = host_->NowMs();
    SetBGMCheckEnabled(true);
    Wait(1300);
    SetBGMCheckEnabled(false);
    host_->SetHandlers({});
    ASSERT_GE(gTickAt, 0) << "no tick";
    EXPECT_GE(gTickAt - enabledAt, 1000);
    EXPECT_LT(gTickAt - enabledAt, 1200);
}

// Gives the test window the keyboard; false when it cannot be found or never gets it. Waits
// for the host to hear of the focus: keys count only then, and a busy server is slow to say.
bool FocusTestWindow() {
    X11Driver::Display x;
    const Window w = x.Find("SDL host test", 3000);
    if (w == 0u) return false;
    x.Focus(w);
    for (int waited = 0; !WindowHasFocus(); waited += 20) {
        if (waited > 5000) return false;
        Wait(20);
    }
    return true;
}

TEST_F(SdlHostTest, ATapIsSeenByAPollWithinAFrameForgottenLaterAndAHeldKeyStaysHeld) {
    ASSERT_TRUE(FocusTestWindow());
    KeyDown(VK_SPACE);  // clear any earlier press
    X11Driver::Run("xdotool key space");
    Wait(30);  // the tap is over before the poll
    EXPECT_TRUE(KeyDown(VK_SPACE));
    EXPECT_FALSE(KeyDown(VK_SPACE));

    KeyDown(VK_CONTROL);
    X11Driver::Run("xdotool key ctrl");
    Wait(300);
    EXPECT_FALSE(KeyDown(VK_CONTROL));

    X11Driver::Run("xdotool keydown shift");
    Wait(300);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    X11Driver::Run("xdotool keyup shift");
    Wait(30);
}

// A FIFO in data/ answers at once instead of holding the game in its open. (After three
// seconds a helper keeps opening the FIFO's other end, so a faulty host fails, not hangs.)
TEST_F(SdlHostTest, DataFilesThatAreNotRegularFilesAreRefusedAtOnce) {
    const ScratchDir scratch("zandorax-host-test");
    const std::string fifo = scratch / "data.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::atomic<bool> done = false;
    std::thread unblock([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        while (!done) {
            const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    Image picture;
    std::string error;
    const auto t = Clock::now();
    EXPECT_FALSE(host_->LoadPicture(fifo, picture, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(host_->Audio().MusicOpen(fifo));
    host_->Audio().WavePlay(fifo, 1);
    EXPECT_LT(MsSince(t), 1000);
    done = true;
    unblock.join();
}

// The release waits sleep until a key changes instead of polling every millisecond.
TEST_F(SdlHostTest, TheKeyWaitWakesOnTheReleaseAndSleepsOtherwise) {
    ASSERT_TRUE(FocusTestWindow());
    X11Driver::Run("xdotool keydown space");
    const auto pressed = Clock::now();
    while (!KeyDown(VK_SPACE) && MsSince(pressed) < 2000) Wait(5);
    ASSERT_TRUE(KeyDown(VK_SPACE));
    const auto t = Clock::now();
    // When xdotool has sent the release: a busy machine sends it late, so the bounds below
    // count from then rather than from the 300 ms asked for.
    std::atomic<double> releasedAt = -1;
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        X11Driver::Run("xdotool keyup space");
        releasedAt = MsSince(t);
    });
    int wakes = 0;
    while (KeyDown(VK_SPACE) && MsSince(t) < 3000) {
        WaitForKeyChange(true);
        ++wakes;
    }
    const double waited = MsSince(t);
    release.join();
    EXPECT_FALSE(KeyDown(VK_SPACE)) << "the release was missed";
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, releasedAt + 300) << "the release woke it late";
    EXPECT_LE(wakes, int(waited) / kKeyWaitMs + 12) << "it polls instead of sleeping";
}

TEST_F(SdlHostTest, WithoutHandlingTheKeyWaitLeavesTheEventsInTheirOrder) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    for (int code : {1, 2, 3}) {
        SDL_Event user{};
        user.type = SDL_USEREVENT;
        user.user.code = code;
        SDL_PushEvent(&user);
    }
    const auto t = Clock::now();
    WaitForKeyChange(false);
    EXPECT_GE(MsSince(t), kKeyWaitMs - 1) << "waiting events must not end the sleep";
    std::vector<int> codes;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_USEREVENT) codes.push_back(e.user.code);
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));
}

// Sending the window a picture it already shows costs a scaled copy of the whole window for
// nothing; after an exposure or a new size it must be sent again, or the window stays black.
TEST_F(SdlHostTest, AnUnchangedPictureIsNotSentAgainButExposureAndResizeRepaintIt) {
    X11Driver::Display x;
    const Window w = x.Find("SDL host test", 3000);
    ASSERT_NE(w, 0u);
    Image picture;
    picture.width = 256;
    picture.height = 384;
    for (int i = 0; i < 256 * 384; ++i) picture.pixels.push_back(uint32_t(i * 2654435761u) & 0xFFFFFFu);
    host_->Present(picture);
    Wait(50);
    const uint64_t sent = host_->Presents();
    host_->Present(picture);
    Wait(50);
    EXPECT_EQ(host_->Presents(), sent) << "an unchanged picture was sent again";
    picture.pixels[1000] ^= 0xFFFFFF;
    host_->Present(picture);
    EXPECT_EQ(host_->Presents(), sent + 1) << "a changed pixel was not sent";

    // Shows the picture at the largest whole factor, in the middle of the window, within two
    // seconds.
    auto showsPicture = [&] {
        for (int tries = 0; tries < 40; ++tries) {
            Wait(50);
            int gw = 0, gh = 0;
            const std::vector<uint32_t> grab = x.Grab(w, gw, gh);
            const int factor = std::min(gw / 256, gh / 384);
            const int left = (gw - 256 * factor) / 2, top = (gh - 384 * factor) / 2;
            bool same = grab.size() == size_t(gw) * size_t(gh) && factor >= 1;
            for (int y = 0; same && y < 384 * factor; ++y)
                for (int px = 0; same && px < 256 * factor; ++px)
                    same = grab[size_t(top + y) * size_t(gw) + size_t(left + px)] ==
                           picture.pixels[size_t(y / factor) * 256 + size_t(px / factor)];
            if (same) return true;
        }
        return false;
    };
    ASSERT_TRUE(showsPicture());
    struct Case {
        const char* what;
        int width, height;
    } const cases[] = {{"covered", 0, 0}, {"resized", 520, 768}, {"resized", 300, 400}};  // within 1024 x 768
    for (const Case& c : cases) {
        const uint64_t before = host_->Presents();
        if (c.width) {
            x.Resize(w, c.width, c.height);
            ASSERT_EQ(x.AwaitSize(w, {c.width, c.height}, 3000), std::make_pair(c.width, c.height)) << c.what;
        } else {
            x.Cover(w);
        }
        EXPECT_TRUE(showsPicture()) << c.what << ": the window does not show the picture";
        EXPECT_GT(host_->Presents(), before) << c.what;
    }
}

// The sound is chosen once, as the host starts: the mixer, or without a sound card the null
// sound, on which the game plays on with nothing open.
TEST(SdlHostSoundTest, WithoutASoundCardTheHostPlaysOnTheNullSound) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string before = was ? was : "";
    for (const bool card : {false, true}) {
        setenv("SDL_AUDIODRIVER", card ? "dummy" : "no such driver", 1);
        SdlHost host;
        host.Start();
        const bool null = dynamic_cast<sound::NullSound*>(&host.Audio()) != nullptr;
        EXPECT_EQ(null, !card) << (card ? "with" : "without") << " a sound card";
        if (!card) {
            std::string mode;
            EXPECT_FALSE(host.Audio().MusicOpen(host.ProgramDir() + "/data/bgm1.mid"));
            EXPECT_EQ(host.Audio().MusicMode(mode), sound::kNothingOpen);
            host.SetMuted(true);  // the switch still works, with nothing to silence
            EXPECT_TRUE(host.Muted());
        }
    }
    if (was) setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlHostCloseTest, ACloseDuringALongWaitEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SdlHost host;
            UseHost(&host);
            host.Start();
            Module1::frmMain.Resize(256, 384);
            host.ShowWindow("close test", 256, 384);
            host.SetHandlers({[] { TheHost().EndProgram(0); }, nullptr});
            SDL_AddTimer(
                300,
                [](Uint32, void*) -> Uint32 {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    return 0;
                },
                nullptr);
            const auto t = Clock::now();
            Wait(60000);
            std::fprintf(stderr, "wait outlived the close after %.0f ms\n", MsSince(t));
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
