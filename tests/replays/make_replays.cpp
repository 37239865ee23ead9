// zandorax-replay-maker OUTDIR: records the bot games kept in tests/replays/, on the
// scripted host from the program's start. After a deliberate change of the rules, run it
// again and check the difference before committing the new files.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "replay/replay.h"
#include "rules/world_state.h"
#include "testing/bot.h"

namespace {

using namespace Module1;
using scripted::ScriptedHost;

// Records each Scenario's bot game into OUTDIR by running Module1::Main on a scripted host with a
// Replay::Recorder attached. Record puts its own hook in front of the bot's beforeWait. While the
// scenario's loseFirst area is on trial 1 and in play, that hook holds all five play keys up so
// the attempt is lost; otherwise the bot steers. Each newly seen title screen gets the next list
// of tapped keys, and the first also gets the area-select answer queued when the scenario has one.
// The bot's stopWhen hands the recorder's frame count to the scenario's stop. main gives up at the
// first scenario that cannot be opened or whose program does not end through ProgramEnded.
struct Scenario {
    const char* file;
    const char* about;
    std::vector<std::vector<int>> titleKeys;  // tapped on the first, second... title screen
    std::string answer;                       // for the area select
    int loseFirst;                            // the first attempt at this area does nothing
    std::function<bool(size_t frames)> stop;  // closes the window, given the frames played
};

// A tap is a press at the present host time and a release 60 ms later on the host clock.
void Tap(scripted::ScriptedHost& h, int vk) {
    h.ScheduleKey(h.NowMs(), vk, true);
    h.ScheduleKey(h.NowMs() + 60, vk, false);
}

bool Record(const Scenario& s, const std::string& dir) {
    scripted::ScriptedHost host;
    M_Function::UseHost(&host);
    Replay::Recorder recorder;
    std::string error;
    if (!recorder.Open(dir + "/" + s.file, error)) {
        std::fprintf(stderr, "zandorax-replay-maker: %s\n", error.c_str());
        return false;
    }
    Replay::Attach(&recorder);
    const FlowTest::BotStats& stats = FlowTest::AttachBot(
        host, {.tryAgain = true, .maxGameOvers = 1, .stopWhen = [&] { return s.stop(recorder.Data().hashes.size()); }});
    // The bot's hook is saved before it is replaced and copied into the new one, which calls it
    // whenever the losing rule does not apply.
    auto bot = host.beforeWait;
    size_t visits = 0;
    double lastTitle = -1;
    host.beforeWait = [&, bot](scripted::ScriptedHost& h) mutable {
        if (AreaNo == s.loseFirst && TrialCount == 1 && PlayState == kInPlay) {
            for (int vk : {M_Function::VK_LEFT, M_Function::VK_RIGHT, M_Function::VK_UP, M_Function::VK_DOWN,
                           M_Function::VK_SPACE})
                h.SetKey(vk, false);
        } else {
            bot(h);
        }
        // A title screen is recognised when the last text drawn is kMakerNotice[1]. Its time is
        // remembered in lastTitle so the same screen is not handled again on later waits. visits
        // stops the taps once the scenario's lists run out.
        if (!h.texts.empty() && h.texts.back().text == kMakerNotice[1] && h.texts.back().t != lastTitle &&
            visits < s.titleKeys.size()) {
            lastTitle = h.texts.back().t;
            // The answer is queued only on the first title visit, and only when the scenario has
            // one.
            if (visits == 0 && !s.answer.empty()) h.QueueAnswer(s.answer);
            for (int vk : s.titleKeys[visits++]) Tap(h, vk);
        }
    };
    bool ended = false;
    try {
        Main();
    } catch (const scripted::ProgramEnded&) {
        ended = true;
    }
    Replay::Attach(nullptr);
    M_Function::UseHost(nullptr);
    // Printed after detaching; NowMs is in milliseconds, so dividing by 1000 gives seconds of
    // play.
    std::printf("%s: %zu frames, %.1f s of play, %d game overs, last area %d: %s\n", s.file,
                recorder.Data().hashes.size(), host.NowMs() / 1000, stats.gameOvers, int(AreaNo), s.about);
    // A Main that returns instead of throwing ProgramEnded counts as a failed recording.
    return ended;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count prints the usage and exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandorax-replay-maker OUTDIR\n");
        return 2;
    }
    using M_Function::VK_LEFT;
    using M_Function::VK_SHIFT;
    using M_Function::VK_SPACE;
    // select-gameover.zxr answers 17, loses its first try there and stops once area 18 is reached.
    // short.zxr answers 40 and stops after more than 30 recorded frames. areas.zxr taps only space
    // and stops in play at area 6 or later.
    const Scenario scenarios[] = {
        {"areas.zxr", "a new game through the story and the first areas, past a guardian change",
         {{VK_SPACE}}, "", -1, [](size_t) { return AreaNo >= 6 && PlayState == kInPlay; }},
        {"select-gameover.zxr", "area 17 from the area select, lost, tried again, cleared, the window closed",
         {{VK_SHIFT, VK_LEFT}}, "17", 17, [](size_t) { return AreaNo == 18; }},
        {"short.zxr", "area 40 from the area select, a few seconds of play, the window closed",
         {{VK_SHIFT, VK_LEFT}}, "40", -1, [](size_t frames) { return frames > 30; }},
    };
    // The first failure returns 1 and leaves the remaining files unrecorded.
    for (const Scenario& s : scenarios)
        if (!Record(s, argv[1])) return 1;
    return 0;
}
