#pragma once
// A scripted host with the game prepared as Main prepares it, window handlers included,
// for tests that run the title, the screens and whole games on a virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted/scripted_host.h"

namespace FlowTest {

class ScriptedGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs f and reports whether it ended the program.
    template <class F>
    bool EndsProgram(F f) {
        try {
            f();
        } catch (const scripted::ProgramEnded&) {
            return true;
        }
        return false;
    }

    // Texts printed on the window from time t0 on.
    std::vector<scripted::ScriptedHost::TextEntry> WindowTexts(double t0 = -1) const;
    // The music commands in the log, one word per PlayMidi call or timer switch:
    // "off", "start bgm1.mid", "replay", "timer on", "timer off", from time t0 on.
    std::vector<std::string> MusicSteps(double t0 = -1) const;
    bool Logged(const std::string& prefix) const { return !host.LogWith(prefix).empty(); }

    scripted::ScriptedHost host;
};

}  // namespace FlowTest
