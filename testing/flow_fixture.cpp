/*
 * Fixture methods that prepare the game on the scripted host before each test and read back what
 * the host recorded. SetUp clears the log after preparing, so Logged and MusicSteps see only what
 * the test itself caused, and TearDown detaches the host. Both readers keep records at or after
 * t0, and the default of -1 keeps them all.
 */
#include "testing/flow_fixture.h"

#include "testing/game_setup.h"

#include "flow/flow.h"
#include "platform/m_function.h"

namespace FlowTest {

void ScriptedGame::SetUp() {
    TestSupport::PrepareGame(host);
    host.log.clear();
}

void ScriptedGame::TearDown() { M_Function::UseHost(nullptr); }

std::vector<scripted::ScriptedHost::TextEntry> ScriptedGame::WindowTexts(double t0) const {
    std::vector<scripted::ScriptedHost::TextEntry> out;
    for (const auto& t : host.texts)
        if (t.surface == "frmMain" && t.t >= t0) out.push_back(t);
    return out;
}

std::vector<std::string> ScriptedGame::MusicSteps(double t0) const {
    std::vector<const scripted::ScriptedHost::LogEntry*> music;
    for (const auto& e : host.log)
        if (e.t >= t0 && (e.what.rfind("midi ", 0) == 0 || e.what.rfind("timer ", 0) == 0))
            music.push_back(&e);

    std::vector<std::string> steps;
    for (size_t i = 0; i < music.size(); ++i) {
        const std::string& what = music[i]->what;
        const std::string next = i + 1 < music.size() ? music[i + 1]->what : "";
        if (what.rfind("timer ", 0) == 0) {
            steps.push_back(what);
        } else if (what == "midi close") {
            // A close that is not followed by an open is the whole of a stop.
            if (next.rfind("midi open ", 0) != 0) steps.push_back("off");
        } else if (what.rfind("midi open ", 0) == 0) {
            steps.push_back("start " + scripted::BaseName(what.substr(10)));
            // An open followed by a play is a single start, and skipping the play keeps it from
            // also counting as a replay. So close, open, play gives just one step, such as "start
            // bgm1.mid".
            if (next == "midi play") ++i;
        } else if (what == "midi play") {
            steps.push_back("replay");
        }
    }
    return steps;
}

}  // namespace FlowTest
