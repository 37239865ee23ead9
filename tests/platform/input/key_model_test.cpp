// The key model every host answers the game's poll from: presses, releases, both sides of a
// key, fingers, gamepads and the focus, as tables of what happens and what the polls answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/input/key_model.h"
#include "platform/input/pad_map.h"
#include "platform/m_function.h"

namespace {

using namespace M_Function;
using namespace input;

// This is a poll's answer for a held key: only the high bit of a 16-bit value. A tap remembered
// since the last poll answers 1, and nothing answers 0.
constexpr int16_t kHeld = int16_t(-32768);

// One thing happening at a time t: a key going down or up on a side, the focus going or
// coming back, a pad's button pressed, or a poll and its answer.
struct Step {
    // The fields after t have defaults, so each helper below sets only what its kind needs. answer
    // is read by polls and button by pad presses.
    enum What { Down, Up, Blur, Focus, Pad, Poll } what;
    double t;
    int vk = 0;
    KeySide side = KeySide::Left;
    int16_t answer = 0;  // for a poll
    PadButton button = PadButton::A;
};
Step Down(double t, int vk, KeySide side = KeySide::Left) { return {Step::Down, t, vk, side}; }
Step Up(double t, int vk, KeySide side = KeySide::Left) { return {Step::Up, t, vk, side}; }
Step Blur(double t) { return {Step::Blur, t}; }
Step Focus(double t) { return {Step::Focus, t}; }
Step PadPress(double t, PadButton b) { return {Step::Pad, t, 0, KeySide::Left, 0, b}; }
Step Poll(double t, int vk, int16_t answer) { return {Step::Poll, t, vk, KeySide::Left, answer}; }

struct KeyCase {
    const char* name;
    std::vector<Step> steps;
};

// A poll that answers held also uses up the press. Shift is pressed on both sides and reads held
// at 30, so after both sides let go the poll at 50 answers 0, not 1; two fingers behave the same
// way. A second finger's tap, while the first finger is held and a poll has already answered held,
// is a fresh press, so the poll at 50 answers 1.
TEST(KeyModelTest, PollsAnswerWhatHappened) {
    // The tap window is measured from the press. With the press at 0 and the release at 5, a poll
    // at kMemoryMs counts and one at kMemoryMs + 1 does not, though the latter is still within
    // kMemoryMs of the release. Three downs and one up leave the key free. Without the keyboard a
    // poll answers 0 yet takes the press, and the key still goes down. After focus returns it
    // reads held, and after its release no tap is left.
    const KeyCase cases[] = {
        {"a held key is held at every poll", {Down(0, VK_LEFT), Poll(10, VK_LEFT, kHeld), Poll(900, VK_LEFT, kHeld)}},
        {"a tap between two polls counts once",
         {Down(0, VK_SPACE), Up(30, VK_SPACE), Poll(60, VK_SPACE, 1), Poll(130, VK_SPACE, 0)}},
        {"a tap is remembered for a frame and a margin",
         {Down(0, VK_SPACE), Up(5, VK_SPACE), Poll(TapLatch::kMemoryMs, VK_SPACE, 1)}},
        {"a tap long past counts for no poll",
         {Down(0, VK_SPACE), Up(5, VK_SPACE), Poll(TapLatch::kMemoryMs + 1, VK_SPACE, 0)}},
        {"Ctrl tapped a second before Shift is no Ctrl at Shift's poll",
         {Down(0, VK_CONTROL), Up(50, VK_CONTROL), Down(1000, VK_SHIFT), Poll(1070, VK_SHIFT, kHeld),
          Poll(1070, VK_CONTROL, 0)}},
        {"each key is latched on its own",
         {Down(0, VK_UP), Up(10, VK_UP), Poll(20, VK_DOWN, 0), Poll(30, VK_UP, 1)}},
        {"Shift is held while either of its keys is",
         {Down(0, VK_SHIFT), Down(10, VK_SHIFT, KeySide::Right), Up(20, VK_SHIFT), Poll(30, VK_SHIFT, kHeld),
          Up(40, VK_SHIFT, KeySide::Right), Poll(50, VK_SHIFT, 0)}},
        {"a key repeated by the system is let go by one release",
         {Down(0, VK_LEFT), Down(500, VK_LEFT), Down(530, VK_LEFT), Up(600, VK_LEFT), Poll(610, VK_LEFT, 0)}},
        {"a release without a press changes nothing", {Up(0, VK_LEFT), Poll(10, VK_LEFT, 0)}},
        {"fingers are counted",
         {Down(0, VK_SPACE, KeySide::Touch), Down(10, VK_SPACE, KeySide::Touch), Up(20, VK_SPACE, KeySide::Touch),
          Poll(30, VK_SPACE, kHeld), Up(40, VK_SPACE, KeySide::Touch), Poll(50, VK_SPACE, 0)}},
        {"the keyboard letting go never lets go of a finger's key",
         {Down(0, VK_SPACE, KeySide::Touch), Down(10, VK_SPACE), Up(20, VK_SPACE), Poll(30, VK_SPACE, kHeld)}},
        {"a second finger's tap is a press of its own",
         {Down(0, VK_SPACE, KeySide::Touch), Poll(10, VK_SPACE, kHeld), Down(20, VK_SPACE, KeySide::Touch),
          Up(30, VK_SPACE, KeySide::Touch), Up(40, VK_SPACE, KeySide::Touch), Poll(50, VK_SPACE, 1)}},
        {"losing the keyboard lets go of held keys",
         {Down(0, VK_LEFT), Blur(10), Poll(20, VK_LEFT, 0), Focus(30), Poll(40, VK_LEFT, 0)}},
        {"losing the keyboard forgets a tap",
         {Down(0, VK_SPACE), Up(10, VK_SPACE), Blur(20), Focus(30), Poll(40, VK_SPACE, 0)}},
        {"without the keyboard a poll answers nothing and takes the press",
         {Blur(0), Down(10, VK_SPACE), Poll(20, VK_SPACE, 0), Focus(30), Poll(40, VK_SPACE, kHeld),
          Up(50, VK_SPACE), Poll(60, VK_SPACE, 0)}},
        {"a pad's press is latched as its key", {PadPress(0, PadButton::A), Poll(40, VK_SPACE, 1), Poll(50, VK_SPACE, 0)}},
        {"a pad's press without the keyboard is nothing", {Blur(0), PadPress(10, PadButton::A), Focus(20), Poll(30, VK_SPACE, 0)}},
        {"a button that stands for no key is nothing", {PadPress(0, PadButton::X), Poll(10, VK_SPACE, 0)}},
    };
    // A new model per case; the step index in each failure message points at the poll that
    // differed.
    for (const KeyCase& c : cases) {
        KeyModel keys;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            switch (s.what) {
                case Step::Down: keys.Change(s.vk, true, s.side, s.t); break;
                case Step::Up: keys.Change(s.vk, false, s.side, s.t); break;
                // Focus changes carry no time.
                case Step::Blur: keys.SetFocus(false); break;
                case Step::Focus: keys.SetFocus(true); break;
                case Step::Pad: keys.PadPress(s.button, s.t); break;
                case Step::Poll: EXPECT_EQ(keys.Poll(s.vk, s.t), s.answer) << c.name << ", step " << i; break;
            }
        }
    }
}

// leftX at -32768 is the stick fully left, so VK_LEFT is held along with VK_SPACE for the A
// button. SetPads returns only buttons that went down since the previous call, on any pad: A again
// is nothing, and Start on the second pad is new. Passing a pad at rest in the first place
// releases A's key.
TEST(KeyModelTest, PadsHoldKeysAndTellTheirNewPresses) {
    KeyModel keys;
    PadState pad;
    pad.buttons[size_t(PadButton::A)] = true;
    pad.leftX = -32768;
    EXPECT_EQ(keys.SetPads({pad}), std::vector<PadButton>{PadButton::A});
    EXPECT_EQ(keys.Poll(VK_SPACE, 0), kHeld);
    EXPECT_EQ(keys.Poll(VK_LEFT, 0), kHeld);
    EXPECT_EQ(keys.Poll(VK_RIGHT, 0), 0);
    EXPECT_TRUE(keys.SetPads({pad}).empty()) << "a button still down is no new press";
    PadState second;
    second.buttons[size_t(PadButton::Start)] = true;
    EXPECT_EQ(keys.SetPads({PadState{}, second}), std::vector<PadButton>{PadButton::Start});
    EXPECT_EQ(keys.Poll(VK_SPACE, 0), 0) << "a released button lets go of its key";
    EXPECT_EQ(keys.Poll(VK_SHIFT, 0), kHeld);
    EXPECT_EQ(keys.PadCount(), 2u);
    keys.SetFocus(false);
    EXPECT_EQ(keys.Poll(VK_SHIFT, 0), 0) << "nothing is held without the keyboard";
}

// Changes counts each key change and pad press, three here. ForgetPresses drops the tap latched by
// the press at 0, so the poll at 30 answers 0. Codes -1 and 256 add no change, and 256 polls as 0.
TEST(KeyModelTest, CountsChangesForAWaitAndForgetsTypedPresses) {
    KeyModel keys;
    const uint64_t before = keys.Changes();
    keys.Change(VK_SPACE, true, KeySide::Left, 0);
    keys.Change(VK_SPACE, false, KeySide::Left, 10);
    keys.PadPress(PadButton::A, 20);
    EXPECT_EQ(keys.Changes(), before + 3);
    keys.ForgetPresses();
    EXPECT_EQ(keys.Poll(VK_SPACE, 30), 0);
    keys.Change(-1, true, KeySide::Left, 40);
    keys.Change(256, true, KeySide::Left, 40);
    EXPECT_EQ(keys.Changes(), before + 3) << "keys out of range are no change";
    EXPECT_EQ(keys.Poll(256, 50), 0);
}

// A stick axis counts only from kStickDeadZone outward, in either direction, and a positive y is
// down. The left shoulder adds Shift only with a left direction, from the d-pad or the stick, and
// is nothing alone.
TEST(PadMapTest, ButtonsAndStickAsTheGamesKeys) {
    struct Case {
        const char* name;
        std::vector<PadButton> buttons;
        int x, y;
        std::vector<int> held;
    } const cases[] = {
        {"at rest", {}, 0, 0, {}},
        {"stick inside the dead zone", {}, kStickDeadZone - 1, -(kStickDeadZone - 1), {}},
        {"stick left and down", {}, -kStickDeadZone, 32767, {VK_LEFT, VK_DOWN}},
        {"stick right and up", {}, 20000, -32768, {VK_RIGHT, VK_UP}},
        {"d-pad", {PadButton::DpadLeft, PadButton::DpadUp}, 0, 0, {VK_LEFT, VK_UP}},
        {"A fires", {PadButton::A}, 0, 0, {VK_SPACE}},
        {"B pauses", {PadButton::B}, 0, 0, {VK_SHIFT}},
        {"Start pauses", {PadButton::Start}, 0, 0, {VK_SHIFT}},
        {"Back is Esc", {PadButton::Back}, 0, 0, {VK_ESCAPE}},
        {"the left shoulder alone is nothing", {PadButton::LeftShoulder}, 0, 0, {}},
        {"the left shoulder with left is Shift + Left", {PadButton::LeftShoulder, PadButton::DpadLeft}, 0, 0,
         {VK_SHIFT, VK_LEFT}},
        {"the left shoulder with the stick left too", {PadButton::LeftShoulder}, -30000, 0, {VK_SHIFT, VK_LEFT}},
        {"X, Y and the right shoulder are nothing", {PadButton::X, PadButton::Y, PadButton::RightShoulder}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        PadState pad;
        for (PadButton b : c.buttons) pad.buttons[size_t(b)] = true;
        pad.leftX = c.x;
        pad.leftY = c.y;
        // Every case checks all eight keys, so a key held when it should not be fails just as a
        // missing one does.
        for (int vk : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_SPACE, VK_SHIFT, VK_CONTROL, VK_ESCAPE}) {
            const bool want = std::find(c.held.begin(), c.held.end(), vk) != c.held.end();
            EXPECT_EQ(PadHolds(pad, vk), want) << c.name << ", key " << vk;
        }
    }
    // A tap shorter than a frame is latched as the key it stands for.
    EXPECT_EQ(PadKeyOf(PadButton::A), VK_SPACE);
    EXPECT_EQ(PadKeyOf(PadButton::Start), VK_SHIFT);
    // The left shoulder stands for no key by itself, so PadKeyOf gives 0.
    EXPECT_EQ(PadKeyOf(PadButton::LeftShoulder), 0);
}

}  // namespace
