#pragma once
// The constant guardian tables, the 51 area records, and their decoding at area start.
#include <string>

namespace Module1 {

constexpr int kGuardianEntries = 14;  // index 0..13, by GuardianNo
constexpr int kAreaEntries = 51;      // index 0..50, by AreaNo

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

// Decodes the record of AreaNo into the guardian's parameters and loads its backdrop.
void LoadAreaParams();

}  // namespace Module1
