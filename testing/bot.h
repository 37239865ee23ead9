#pragma once
// A small player for whole-game tests: it reads the world state before every wait of the
// frame loop and holds the keys for the next frame - steering under the guardian, firing
// all the time, and keeping clear of bullets with a short look ahead.
#include <functional>
#include <map>

#include "platform/scripted/scripted_host.h"

namespace FlowTest {

struct BotOptions {
    bool oneHitGuardians = false;  // every guardian falls to its next hit
    bool tryAgain = true;          // Space at the game-over prompt; otherwise Shift
    int maxGameOvers = 30;         // then it gives up, so that a test cannot run for ever
    // Asked before every wait; true closes the window (the program then ends).
    std::function<bool()> stopWhen;
};

struct BotStats {
    int frames = 0;
    int gameOvers = 0;
    std::map<int, int> gameOversByArea;
};

// Installs the bot as the host's beforeWait hook; the stats live as long as the hook.
BotStats& AttachBot(scripted::ScriptedHost& host, const BotOptions& options = {});

// Hook helpers for tests that need an area to end at once, rules and all: the next frame's
// hit test finds a shot on the guardian (its last hit) or a bullet on the ship.
void ArrangeAreaClear();
void ArrangeShipHit();

}  // namespace FlowTest
