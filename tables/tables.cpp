// The guardian tables and the 51 area records.
#include "tables/tables.h"

#include <string>

namespace Module1 {

// These stay empty until the matching Build function has filled them.
std::string GuardianNames[kGuardianEntries];
std::string MusicFiles[kGuardianEntries];
std::string BackdropFiles[kGuardianEntries];
std::string AreaTable[kAreaEntries];

// Entry 0 belongs to area numbers outside the table. Guardians 4 and 5 share a name.
void BuildGuardianNames() {
    // Spelt as version 1.02 spelt them (behaviour.md [names], [sawamy]).
    static const char* const kNames[kGuardianEntries] = {
        "UKNOWN", "LAWAQUAR", "ROYSEEK", "SHOGARLA", "SAWAMY", "SAWAMY", "LAWSAKKY",
        "TLOOGA", "MOOTOO", "DAWART", "FETCHARNO", "ARIMO", "ADC-723", "SS-98"};
    for (int i = 0; i < kGuardianEntries; ++i) GuardianNames[i] = kNames[i];
}

// Guardians share tracks in pairs or threes; there is no bgm6.
void BuildMusicFiles() {
    static const char* const kFiles[kGuardianEntries] = {
        "bgm1.mid", "bgm1.mid", "bgm1.mid", "bgm2.mid", "bgm2.mid", "bgm2.mid", "bgm3.mid",
        "bgm3.mid", "bgm4.mid", "bgm4.mid", "bgm5.mid", "bgm5.mid", "bgm7.mid", "bgm7.mid"};
    for (int i = 0; i < kGuardianEntries; ++i) MusicFiles[i] = kFiles[i];
}

void BuildBackdropFiles() {
    static const char* const kFiles[kGuardianEntries] = {
        "bg01.jpg", "bg01.jpg", "bg01.jpg", "bg02.jpg", "bg02.jpg", "bg02.jpg", "bg03.jpg",
        "bg03.jpg", "bg04.jpg", "bg04.jpg", "bg05.jpg", "bg05.jpg", "bg05.jpg", "bg05.jpg"};
    for (int i = 0; i < kGuardianEntries; ++i) BackdropFiles[i] = kFiles[i];
}

// Fields are read by position, so each record needs all 12 digits. For example, "030320000509"
// gives 30 hits, dx (3-2)*16 = 16, dy (2-2)*8 = 0, movement 0, shot pattern 0, highest bullet slot
// 5, and an interval of 9 frames.
void BuildAreaTable() {
    // hits(3) dx code(1) dy code(1) movement(2) shot pattern(2) highest bullet slot(1) interval(2)
    // Areas 20 and 31 share a record (behaviour.md [same-record]).
    static const char* const kRecords[kAreaEntries] = {
        "030320000509", "030320000507", "030120000505", "030320001509", "040120001506",
        "030320001508", "030320002409", "030120002405", "030320002805", "040320003406",
        "025320300502", "020320005809", "020320005805", "020320006813", "030320006808",
        "030120003309", "030320003406", "030320004309", "030120004406", "025330404329",
        "030120000402", "030330202410", "030120305505", "025320003506", "035320004506",
        "030320000506", "030320007219", "030420007214", "030330107219", "030320108124",
        "030320300305", "030120000402", "030120300502", "030320000502", "030120300602",
        "030320201312", "030320201410", "030120200510", "030320006515", "030120306510",
        "030330102502", "030330102702", "030330102902", "030330102701", "030330102901",
        "030330102905", "030130404419", "030120107519", "030320001203", "030320008202",
        "050330206808"};
    for (int i = 0; i < kAreaEntries; ++i) AreaTable[i] = kRecords[i];
}

// Most guardians cover five areas. Guardian 4 covers areas 15 to 18, and guardians 5, 12 and 13
// each have a single area. Area 51 maps to 13 although the area table stops at 50. Negative or
// larger numbers give 0.
int GuardianForArea(int area) {
    if (area >= 0 && area <= 4) return 1;
    if (area >= 5 && area <= 9) return 2;
    if (area >= 10 && area <= 14) return 3;
    if (area >= 15 && area <= 18) return 4;
    if (area == 19) return 5;
    if (area >= 20 && area <= 24) return 6;
    if (area >= 25 && area <= 29) return 7;
    if (area >= 30 && area <= 34) return 8;
    if (area >= 35 && area <= 39) return 9;
    if (area >= 40 && area <= 44) return 10;
    if (area >= 45 && area <= 49) return 11;
    if (area == 50) return 12;
    if (area == 51) return 13;
    return 0;
}

}  // namespace Module1
