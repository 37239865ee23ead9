#include "testing/bot.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "platform/m_function.h"
#include "rules/world_state.h"

namespace FlowTest {

using namespace Module1;

namespace {

constexpr int kDepth = 4;
constexpr int kSteps[3] = {-16, 0, 16};

struct Bullet {
    int x, y, dx, dy;
    bool lunged;
};

struct Scene {
    int shipX, shipY;
    int guardX, guardY, guardDX, guardDY;
    int countdown;
    Bullet bullets[64];
    int count = 0;
};

bool Touches(int ax, int ay, int bx, int by) { return std::abs(ax - bx) <= 16 && std::abs(ay - by) <= 16; }

void Add(Scene& s, int dx, int dy) {
    if (s.count < int(std::size(s.bullets))) s.bullets[s.count++] = {s.guardX, s.guardY, dx, dy, false};
}

// The guardian's volley, placed at its position. A random spread counts every direction
// it might take.
void Fire(Scene& s) {
    switch (ShotPattern) {
        case 0: case 7: case 8: Add(s, 0, 16); break;
        case 1: Add(s, 0, 32); break;
        case 2: Add(s, CInt((s.shipX - s.guardX) / 16.0), CInt((s.shipY - s.guardY) / 16.0)); break;
        case 3: case 4: for (int dx = -16; dx <= 16; dx += 8) Add(s, dx, 8); break;
        case 5: case 6: Add(s, 0, ShotPattern == 5 ? 16 : 32); Add(s, -8, 16); Add(s, 8, 16); break;
        default: break;
    }
}

// The guardian's steering, borrowed from the rules on a saved copy of its slot.
void SteerAsTheRulesDo(Scene& s) {
    const Int saved[4] = {ActorX[1], ActorY[1], ActorDX[1], ActorDY[1]};
    ActorX[1] = Int(s.guardX);
    ActorY[1] = Int(s.guardY);
    ActorDX[1] = Int(s.guardDX);
    ActorDY[1] = Int(s.guardDY);
    SteerGuardian();
    s.guardX = ActorX[1];
    s.guardY = ActorY[1];
    s.guardDX = ActorDX[1];
    s.guardDY = ActorDY[1];
    ActorX[1] = saved[0];
    ActorY[1] = saved[1];
    ActorDX[1] = saved[2];
    ActorDY[1] = saved[3];
}

// Where the guardian will be when a shot fired from the ship now reaches its height.
int LeadX(Scene s) {
    for (int t = 0; t < 12 && s.shipY - 32 * t > s.guardY; ++t) {
        SteerAsTheRulesDo(s);
        s.guardX += s.guardDX;
        s.guardY += s.guardDY;
    }
    return s.guardX;
}

// One frame of the guardian and its bullets as the rules run it, near enough for dodging:
// steering, the volley (tested at once against the ship where it stands), wall turns and
// lunges on the present positions, then the step. True when the volley hits the ship.
bool Advance(Scene& s) {
    SteerAsTheRulesDo(s);
    bool hit = false;
    if (ShotPattern >= 0 && --s.countdown < 1) {
        s.countdown = FireInterval;
        const int first = s.count;
        if (first <= BulletMax) Fire(s);
        for (int i = first; i < s.count; ++i) hit = hit || Touches(s.bullets[i].x, s.bullets[i].y, s.shipX, s.shipY);
    }

    int kept = 0;
    for (int i = 0; i < s.count; ++i) {
        Bullet b = s.bullets[i];
        if ((ShotPattern == 3 || ShotPattern == 4) && (b.x < 0 || b.x > 224)) b.dx = -b.dx;
        if (ShotPattern == 4 && (b.y < 0 || b.y > 352)) b.dy = -b.dy;
        if ((ShotPattern == 7 || ShotPattern == 8) && !b.lunged && std::abs(s.shipY - b.y) <= 16) {
            b.lunged = true;
            b.dx = (s.shipX < b.x ? -16 : 16) * (ShotPattern == 8 ? 2 : 1);
            b.dy = 0;
        }
        b.x += b.dx;
        b.y += b.dy;
        if (b.x >= -32 && b.x <= 256 && b.y >= -32 && b.y <= 384) s.bullets[kept++] = b;
    }
    s.count = kept;
    s.guardX += s.guardDX;
    s.guardY += s.guardDY;
    return hit;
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
    Scene after = s;
    if (Advance(after)) return depth;
    int best = depth;
    for (int dx : kSteps) {
        for (int dy : kSteps) {
            Scene next = after;
            if (!Move(next, dx, dy)) continue;
            if (Hit(next)) continue;
            best = std::max(best, Survival(next, depth + 1));
            if (best == kDepth) return best;
        }
    }
    return best;
}

Scene Capture() {
    Scene s{ActorX[0], ActorY[0], ActorX[1], ActorY[1], ActorDX[1], ActorDY[1], FireCountdown, {}, 0};
    for (int i = 0; i < kBulletSlots; ++i)
        if (BulletOn[i]) s.bullets[s.count++] = {BulletX[i], BulletY[i], BulletDX[i], BulletDY[i], BulletLunged[i] != 0};
    return s;
}

void SetKeys(scripted::ScriptedHost& host, int dx, int dy, bool fire) {
    host.SetKey(M_Function::VK_LEFT, dx < 0);
    host.SetKey(M_Function::VK_RIGHT, dx > 0);
    host.SetKey(M_Function::VK_UP, dy < 0);
    host.SetKey(M_Function::VK_DOWN, dy > 0);
    host.SetKey(M_Function::VK_SPACE, fire);
}

// How soon bullets now above the ship would come down on it, beyond the search's reach.
int64_t Crowding(const Scene& s) {
    int64_t sum = 0;
    for (int i = 0; i < s.count; ++i) {
        const Bullet& b = s.bullets[i];
        if (b.dy <= 0 || b.y >= s.shipY || std::abs(b.x + b.dx * (s.shipY - b.y) / b.dy - s.shipX) > 24) continue;
        const int64_t frames = (s.shipY - b.y) / b.dy;
        if (frames < 16) sum += 16 - frames;
    }
    return sum;
}

// The ship's next move: alive first, then under the guardian, then low in the field.
void PlayFrame(scripted::ScriptedHost& host) {
    // The frame about to run tests what is drawn now; the move chosen here is first
    // tested in the frame after, against the bullets one step on.
    Scene now = Capture();
    Advance(now);
    int bestDX = 0, bestDY = 0;
    int64_t bestScore = -(int64_t(1) << 40);
    for (int dx : kSteps) {
        for (int dy : kSteps) {
            Scene next = now;
            if (!Move(next, dx, dy)) continue;
            const int life = Hit(next) ? 0 : Survival(next, 1);
            // Low, where the guardian will be when a shot gets there, while it is high; out of
            // its way once it comes down.
            const int64_t apart = std::abs(next.shipX - next.guardX);
            const int64_t place = next.guardY < 200 ? int64_t(-4) * std::abs(next.shipX - LeadX(next)) - std::abs(next.shipY - 320)
                                                 : 4 * apart - std::abs(next.shipY - 320);
            const int64_t score = int64_t(life) * 100000 + place - 2 * Crowding(next);
            if (score > bestScore) {
                bestScore = score;
                bestDX = dx;
                bestDY = dy;
            }
        }
    }
    SetKeys(host, bestDX, bestDY, true);
}

bool LastTextIs(const scripted::ScriptedHost& host, const std::string& text) {
    return !host.texts.empty() && host.texts.back().text == text;
}

}  // namespace

BotStats& AttachBot(scripted::ScriptedHost& host, const BotOptions& options) {
    auto stats = std::make_shared<BotStats>();
    bool holding = false;
    bool answered = false;
    host.beforeWait = [stats, options, holding, answered](scripted::ScriptedHost& h) mutable {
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
            ++stats->gameOversByArea[AreaNo];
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
