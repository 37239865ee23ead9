#pragma once
// The constant guardian tables and the 51 area records (rules/ decodes them).
#include <string>

namespace Module1 {

constexpr int kGuardianEntries = 14;  // index 0..13, by GuardianNo
constexpr int kAreaEntries = 51;      // index 0..50, by AreaNo

// The two effects, in the data folder.
inline constexpr const char* kHitWave = "wave04.wav";    // a shot hits the guardian, a bullet the ship
inline constexpr const char* kStartWave = "wave02.wav";  // a game starts, or an area again

extern std::string GuardianNames[kGuardianEntries];
extern std::string MusicFiles[kGuardianEntries];
extern std::string BackdropFiles[kGuardianEntries];
extern std::string AreaTable[kAreaEntries];

void BuildGuardianNames();
void BuildMusicFiles();
void BuildBackdropFiles();
void BuildAreaTable();

// Guardian index for an area number (0 for numbers outside the table).
int GuardianForArea(int area);

}  // namespace Module1
