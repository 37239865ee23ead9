#include "tests/support/bot.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/m_function.h"
#include "rules/world_state.h"

namespace FlowTest {

using namespace Module1;
using M_Function::ScriptedHost;

namespace {

constexpr int kDepth = 3;
constexpr int kSteps[3] = {-16, 0, 16};

struct Bullet {
    int x, y, dx, dy;
    bool lunged;
};

struct Scene {
    int shipX, shipY;
    int guardX, guardY, guardDX, guardDY;
    Bullet bullets[kBulletSlots];
    int count = 0;
};

bool Touches(int ax, int ay, int bx, int by) { return std::abs(ax - bx) <= 16 && std::abs(ay - by) <= 16; }

// One frame of the bullets and the guardian as the rules move them, near enough for
// dodging: wall turns and lunges on the present positions, then the step.
void Advance(Scene& s) {
    for (int i = 0; i < s.count; ++i) {
        Bullet& b = s.bullets[i];
        if ((ShotPattern == 3 || ShotPattern == 4) && (b.x < 0 || b.x > 224)) b.dx = -b.dx;
        if (ShotPattern == 4 && (b.y < 0 || b.y > 352)) b.dy = -b.dy;
        if ((ShotPattern == 7 || ShotPattern == 8) && !b.lunged && std::abs(s.shipY - b.y) <= 16) {
            b.lunged = true;
            b.dx = (s.shipX < b.x ? -16 : 16) * (ShotPattern == 8 ? 2 : 1);
            b.dy = 0;
        }
        b.x += b.dx;
        b.y += b.dy;
    }
    // The guardian's steering, borrowed from the rules on a saved copy of its slot.
    const Int saved[4] = {ActorX[1], ActorY[1], ActorDX[1], ActorDY[1]};
    ActorX[1] = Int(s.guardX);
    ActorY[1] = Int(s.guardY);
    ActorDX[1] = Int(s.guardDX);
    ActorDY[1] = Int(s.guardDY);
    SteerGuardian();
    s.guardX = ActorX[1] + ActorDX[1];
    s.guardY = ActorY[1] + ActorDY[1];
    s.guardDX = ActorDX[1];
    s.guardDY = ActorDY[1];
    ActorX[1] = saved[0];
    ActorY[1] = saved[1];
    ActorDX[1] = saved[2];
    ActorDY[1] = saved[3];
}

bool Move(Scene& s, int dx, int dy) {
    if ((dx < 0 && s.shipX <= 0) || (dx > 0 && s.shipX >= 224)) return false;
    if ((dy < 0 && s.shipY <= 0) || (dy > 0 && s.shipY >= 352)) return false;
    s.shipX += dx;
    s.shipY += dy;
    return true;
}

bool Hit(const Scene& s) {
    for (int i = 0; i < s.count; ++i)
        if (Touches(s.bullets[i].x, s.bullets[i].y, s.shipX, s.shipY)) return true;
    return Touches(s.guardX, s.guardY, s.shipX, s.shipY);
}

// How many frames the ship lives through with the best moves from here, up to depth.
int Survival(const Scene& s, int depth) {
    if (depth == kDepth) return depth;
    int best = depth;
    for (int dx : kSteps) {
        for (int dy : kSteps) {
            Scene next = s;
            Advance(next);
            if (!Move(next, dx, dy)) continue;
            if (Hit(next)) continue;
            best = std::max(best, Survival(next, depth + 1));
            if (best == kDepth) return best;
        }
    }
    return best;
}

Scene Capture() {
    Scene s{ActorX[0], ActorY[0], ActorX[1], ActorY[1], ActorDX[1], ActorDY[1], {}, 0};
    for (int i = 0; i < kBulletSlots; ++i)
        if (BulletOn[i]) s.bullets[s.count++] = {BulletX[i], BulletY[i], BulletDX[i], BulletDY[i], BulletLunged[i] != 0};
    return s;
}

void SetKeys(ScriptedHost& host, int dx, int dy, bool fire) {
    host.SetKey(M_Function::VK_LEFT, dx < 0);
    host.SetKey(M_Function::VK_RIGHT, dx > 0);
    host.SetKey(M_Function::VK_UP, dy < 0);
    host.SetKey(M_Function::VK_DOWN, dy > 0);
    host.SetKey(M_Function::VK_SPACE, fire);
}

// The ship's next move: alive first, then under the guardian, then low in the field.
void PlayFrame(ScriptedHost& host) {
    // The frame about to run tests what is drawn now; the move chosen here is first
    // tested in the frame after, against the bullets one step on.
    Scene now = Capture();
    Advance(now);
    int bestDX = 0, bestDY = 0;
    long bestScore = -1L << 40;
    for (int dx : kSteps) {
        for (int dy : kSteps) {
            Scene next = now;
            if (!Move(next, dx, dy)) continue;
            const int life = Hit(next) ? 0 : Survival(next, 1);
            const long score = long(life) * 100000 - 4L * std::abs(next.shipX - next.guardX) -
                               std::abs(next.shipY - 320);
            if (score > bestScore) {
                bestScore = score;
                bestDX = dx;
                bestDY = dy;
            }
        }
    }
    SetKeys(host, bestDX, bestDY, true);
}

bool LastTextIs(const ScriptedHost& host, const std::string& text) {
    return !host.texts.empty() && host.texts.back().text == text;
}

}  // namespace

BotStats& AttachBot(ScriptedHost& host, BotOptions options) {
    auto stats = std::make_shared<BotStats>();
    bool holding = false;
    bool answered = false;
    host.beforeWait = [stats, options, holding, answered](ScriptedHost& h) mutable {
        if (options.stopWhen && options.stopWhen()) h.ScheduleClose(h.NowMs());
        if (PlayState == kInPlay) {
            if (options.oneHitGuardians && GuardianHP > 1) GuardianHP = 1;
            ++stats->frames;
            PlayFrame(h);
            holding = true;
            answered = false;
            return;
        }
        if (holding) {
            SetKeys(h, 0, 0, false);
            holding = false;
        }
        if (LastTextIs(h, "SHIFT KEY : GIVE UP") && !answered) {
            answered = true;
            ++stats->gameOvers;
            const bool again = options.tryAgain && stats->gameOvers <= options.maxGameOvers;
            // Held for one poll of the prompt, then let go.
            h.ScheduleKey(h.NowMs(), again ? M_Function::VK_SPACE : M_Function::VK_SHIFT, true);
            h.ScheduleKey(h.NowMs() + 60, again ? M_Function::VK_SPACE : M_Function::VK_SHIFT, false);
        }
    };
    return *stats;
}

void ArrangeAreaClear() {
    GuardianHP = 1;
    ShotState[0] = 1;
    ShotX[0] = ActorX[1];
    ShotY[0] = ActorY[1];
    ShotDX[0] = 0;
    ShotDY[0] = -32;
    for (Int& on : BulletOn) on = 0;
}

void ArrangeShipHit() {
    BulletOn[0] = 1;
    BulletX[0] = ActorX[0];
    BulletY[0] = ActorY[0];
    BulletDX[0] = 0;
    BulletDY[0] = 0;
}

}  // namespace FlowTest
