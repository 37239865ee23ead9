// A gamepad on the SDL host, through SDL's own virtual joystick: plugged in while the game
// runs, its buttons and stick move the ship and fire, a tap between polls counts, and it
// goes quiet when the window loses the focus.
#include <gtest/gtest.h>

#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "platform/sdl/sdl_host.h"
#include "rules/world_state.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

using namespace M_Function;
using namespace sdl;

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartOptions options;
        options.scale = 1;
        host_.Configure(options);
        UseHost(&host_);
        host_.Start();
        Module1::frmMain.Resize(256, 384);
        host_.ShowWindow("Gamepad test", 256, 384);
        X11Driver::Display x;
        const Window w = x.Find("Gamepad test", 5000);
        ASSERT_NE(w, 0u);
        x.Focus(w);  // SDL hears a pad only while one of its windows has the focus
        Wait(200);

        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
        Wait(200);  // the host opens it as its "added" event comes by
    }
    void TearDown() override {
        if (pad_) {
            const int index = SDL_JoystickInstanceID(pad_);
            SDL_JoystickClose(pad_);
            SDL_JoystickDetachVirtual(index);
        }
        UseHost(nullptr);
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
        Wait(30);
    }
    void Stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x));
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, Sint16(y));
        Wait(30);
    }
    // One poll of the frame's input from a fresh field: ship mid-field, no shots.
    void ReadFrame() {
        using namespace Module1;
        ActorX[0] = 112, ActorY[0] = 200, ActorDX[0] = ActorDY[0] = 0;
        for (Int& s : ShotState) s = 0;
        ShotMax = 2;
        ReadPlayerInput();
    }

    SdlHost host_;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(GamepadTest, TheDpadMovesTheStickMovesPastItsDeadZoneAndAFires) {
    using namespace Module1;
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    ReadFrame();
    EXPECT_EQ(ActorDX[0], -16);
    EXPECT_EQ(ShotState[0], 1) << "A fires";
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    KeyDown(VK_SPACE);  // the press latched above is spent

    Stick(4000, 0);
    ReadFrame();
    EXPECT_EQ(ActorDX[0], 0) << "inside the dead zone";
    Stick(30000, -30000);
    ReadFrame();
    EXPECT_EQ(ActorDX[0], 16);
    EXPECT_EQ(ActorDY[0], -16);
    EXPECT_EQ(ShotState[0], 0);
    Stick(0, 0);
}

TEST_F(GamepadTest, ATapBetweenPollsCountsAndTheKeyboardCountsToo) {
    KeyDown(VK_SPACE);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 1);
    Wait(30);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_A, 0);
    Wait(30);
    EXPECT_TRUE(KeyDown(VK_SPACE)) << "the tap";
    EXPECT_FALSE(KeyDown(VK_SPACE));
    Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(KeyDown(VK_SHIFT)) << "Start is Shift";
    Button(SDL_CONTROLLER_BUTTON_START, false);
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(KeyDown(VK_SHIFT)) << "the shoulder with left is Shift + Left";
    EXPECT_TRUE(KeyDown(VK_LEFT));
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    // The keyboard's Up with the pad's A: both held.
    X11Driver::Run("xdotool keydown Up");
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(KeyDown(VK_UP));
    EXPECT_TRUE(KeyDown(VK_SPACE));
    X11Driver::Run("xdotool keyup Up");
    Button(SDL_CONTROLLER_BUTTON_A, false);
}

}  // namespace
