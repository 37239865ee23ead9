// The world state of a fight and the start state of an area attempt.
#include "rules/world_state.h"

#include <algorithm>
#include <iterator>

#include <string>

#include "gfx/surfaces.h"
#include "tables/tables.h"

namespace Module1 {

Int ActorX[2], ActorY[2], ActorDX[2], ActorDY[2];
Int ShotState[kShotSlots], ShotX[kShotSlots], ShotY[kShotSlots];
Int ShotDX[kShotSlots], ShotDY[kShotSlots];
Int ShotMax;
Int BulletOn[kBulletSlots], BulletX[kBulletSlots], BulletY[kBulletSlots];
Int BulletDX[kBulletSlots], BulletDY[kBulletSlots], BulletLunged[kBulletSlots];
Int BulletMax;
Int GuardianHP, MovePattern, ShotPattern, FireInterval, FireCountdown;
Int AreaNo, GuardianNo, TrialCount, PlayState;
Int MusicRestart, EndingMusic, AreaSelectUsed;

namespace {
template <size_t N>
void Zero(Int (&a)[N]) {
    std::fill(std::begin(a), std::end(a), Int(0));
}
}  // namespace

void ClearWorldState() {
    for (auto* a : {&ActorX, &ActorY, &ActorDX, &ActorDY}) Zero(*a);
    for (auto* a : {&ShotState, &ShotX, &ShotY, &ShotDX, &ShotDY}) Zero(*a);
    for (auto* a : {&BulletOn, &BulletX, &BulletY, &BulletDX, &BulletDY, &BulletLunged}) Zero(*a);
    ShotMax = BulletMax = 0;
    GuardianHP = MovePattern = ShotPattern = FireInterval = FireCountdown = 0;
    AreaNo = GuardianNo = TrialCount = PlayState = 0;
    MusicRestart = EndingMusic = AreaSelectUsed = 0;
}

uint32_t WorldHash() {
    // FNV-1a over every value, in a fixed order.
    uint32_t h = 2166136261u;
    auto mix = [&h](Int v) {
        for (int shift : {0, 8}) {
            h ^= uint32_t(uint16_t(v) >> shift) & 0xFFu;
            h *= 16777619u;
        }
    };
    for (Int v : {AreaNo, GuardianNo, TrialCount, PlayState, GuardianHP, FireCountdown}) mix(v);
    for (int n = 0; n < 2; ++n)
        for (Int v : {ActorX[n], ActorY[n], ActorDX[n], ActorDY[n]}) mix(v);
    for (int i = 0; i < kShotSlots; ++i)
        for (Int v : {ShotState[i], ShotX[i], ShotY[i], ShotDX[i], ShotDY[i]}) mix(v);
    for (int i = 0; i < kBulletSlots; ++i)
        for (Int v : {BulletOn[i], BulletX[i], BulletY[i], BulletDX[i], BulletDY[i], BulletLunged[i]}) mix(v);
    return h;
}

Int CInt(double value) {
    // Halves go to the even neighbour. Only comparisons and exact subtractions: no library
    // rounding and no rounding mode, so every build and system rounds alike.
    if (value != value) return 0;
    if (value <= -32768.0) return -32768;
    if (value >= 32767.0) return 32767;
    int32_t whole = int32_t(value);              // toward zero, exact in this range
    const double fraction = value - whole;       // exact too: |value| < 2^15
    const bool odd = (whole & 1) != 0;
    if (fraction > 0.5 || (fraction == 0.5 && odd)) ++whole;
    if (fraction < -0.5 || (fraction == -0.5 && odd)) --whole;
    return Int(whole);
}

void ResetArea() {
    ActorX[0] = kShipStartX;
    ActorY[0] = kShipStartY;
    ActorDX[0] = 0;
    ActorDY[0] = 0;
    ActorX[1] = kGuardianStartX;
    ActorY[1] = kGuardianStartY;
    Zero(ShotState);
    Zero(BulletOn);
    Zero(BulletLunged);
    LoadAreaParams();
    PlayState = kInPlay;
    FireCountdown = FireInterval;
}

namespace {

// The value of a fixed-width field of digits, positions counted from 1.
double Field(const std::string& record, size_t position, size_t width) {
    double value = 0;
    for (size_t i = position - 1; i < position - 1 + width && i < record.size(); ++i) {
        value = value * 10 + (record[i] - '0');
    }
    return value;
}

}  // namespace

void LoadAreaParams() {
    if (AreaNo > 50) AreaNo = 0;
    GuardianNo = Int(GuardianForArea(AreaNo));
    // Only a negative area could miss the table; the area-0 record stands in for it.
    const std::string& record = AreaTable[(AreaNo >= 0 && AreaNo < kAreaEntries) ? AreaNo : 0];
    GuardianHP = CInt(Field(record, 1, 3));
    ActorDX[1] = CInt((Field(record, 4, 1) - 2) * 16);
    ActorDY[1] = CInt((Field(record, 5, 1) - 2) * 8);
    MovePattern = CInt(Field(record, 6, 2));
    ShotPattern = CInt(Field(record, 8, 2));
    BulletMax = CInt(Field(record, 10, 1));
    FireInterval = CInt(Field(record, 11, 2));
    // Drawn afresh at every area start, from the picture decoded the first time it was needed.
    LoadBackdrop(BackdropFiles[GuardianNo]);
}

}  // namespace Module1
