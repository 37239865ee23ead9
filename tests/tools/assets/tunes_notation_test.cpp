// The note notation of the tune sources and the MIDI files written from it. The parser and
// the writer belong to the asset builder, which the test binary does not link, so they
// are compiled in here.
#include "tools/assets/tunes_notation.cpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/assets/midi_writer.cpp"

namespace {

using Tunes::NotationError;
using Tunes::ParseTune;
using Tunes::Tune;

constexpr uint32_t Q = Tunes::kTicksPerQuarter;

const char* kSmallTune = R"(title Test
tempo 120
time 4/4
track lead  ch=1 prog=81 vel=80 gate=50
track drums ch=10 vel=80 gate=100

section A
lead:  | C4:4. D4:8 ~:4 >[E4 G4]:4 |     ; held D, accented chord
drums: | (BD:8 HH)*4 |
section B tempo=60 rit=30
lead:  | v100 Bb3:8t B3 r:8t F#5:2 r:4 |
form A B+12
)";

TEST(TunesNotation, LaysNotesGatesAndHeldNotes) {
    const Tune t = ParseTune(kSmallTune, "small.txt");
    ASSERT_EQ(t.tracks.size(), 2u);
    const auto& lead = t.tracks[0].notes;
    ASSERT_EQ(lead.size(), 7u);
    // C4 on the downbeat: velocity 80 + 8, sounding half its dotted quarter.
    EXPECT_EQ(lead[0].tick, 0u);
    EXPECT_EQ(lead[0].key, 60);
    EXPECT_EQ(lead[0].velocity, 88);
    EXPECT_EQ(lead[0].length, 3 * Q / 4);
    // D4 off the beat, held on by '~' for a quarter: 1.5 quarters written, half sounding.
    EXPECT_EQ(lead[1].tick, 3 * Q / 2);
    EXPECT_EQ(lead[1].key, 62);
    EXPECT_EQ(lead[1].velocity, 80);
    EXPECT_EQ(lead[1].length, 3 * Q / 4);
    // The accented chord on beat 4: 80 + 4 + 18, both notes at once.
    EXPECT_EQ(lead[2].tick, 3 * Q);
    EXPECT_EQ(lead[3].tick, 3 * Q);
    EXPECT_EQ(lead[2].key, 64);
    EXPECT_EQ(lead[3].key, 67);
    EXPECT_EQ(lead[2].velocity, 102);
    // Section B, an octave up: triplet eighths, then F#5 after a triplet rest.
    EXPECT_EQ(lead[4].tick, 4 * Q);
    EXPECT_EQ(lead[4].key, 58 + 12);
    EXPECT_EQ(lead[4].velocity, 108);
    EXPECT_EQ(lead[5].key, 59 + 12);
    EXPECT_EQ(lead[5].tick, 4 * Q + Q / 3);
    EXPECT_EQ(lead[6].key, 78 + 12);
    EXPECT_EQ(lead[6].tick, 5 * Q);
    ASSERT_EQ(t.tracks[1].notes.size(), 8u);
    EXPECT_EQ(t.tracks[1].channel, 9);
    EXPECT_EQ(t.tracks[1].notes[0].key, 36);  // drums are never transposed
    EXPECT_EQ(t.tracks[1].notes[1].key, 42);
    EXPECT_EQ(t.tracks[1].notes[7].tick, 7 * Q / 2);
    EXPECT_EQ(t.endTick, 8 * Q);
}

TEST(TunesNotation, TempoMapAndLength) {
    const Tune t = ParseTune(kSmallTune, "small.txt");
    // 120 for bar one, then 60 slowing by even steps to 30 on the last beat of bar two.
    ASSERT_EQ(t.tempos.size(), 5u);
    EXPECT_EQ(t.tempos[0].bpm, 120);
    EXPECT_EQ(t.tempos[1].tick, 4 * Q);
    EXPECT_EQ(t.tempos[1].bpm, 60);
    EXPECT_EQ(t.tempos[2].bpm, 50);
    EXPECT_EQ(t.tempos[4].tick, 7 * Q);
    EXPECT_EQ(t.tempos[4].bpm, 30);
    EXPECT_DOUBLE_EQ(Tunes::TuneSeconds(t), 2.0 + 1.0 + 1.2 + 1.5 + 2.0);
}

struct BadSource {
    const char* label;
    const char* body;  // follows a header of four lines
    int line;
    const char* says;
};
void PrintTo(const BadSource& b, std::ostream* os) { *os << b.label; }

class TunesNotationErrors : public testing::TestWithParam<BadSource> {};

TEST_P(TunesNotationErrors, NameFileAndLine) {
    const std::string text =
        std::string("tempo 120\ntrack a ch=1\ntrack d ch=10\nsection A\n") + GetParam().body;
    try {
        ParseTune(text, "bad.txt");
        FAIL() << "no error for: " << GetParam().body;
    } catch (const NotationError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("bad.txt:" + std::to_string(GetParam().line) + ": ", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TunesNotationErrors,
    testing::Values(
        BadSource{"BarNotWhole", "a: | C4:4 D4 E4 |\nform A\n", 5, "bar line 3 beats into a bar"},
        BadSource{"UnknownNote", "a: | C4:1 |\na: | H4:1 |\nform A\n", 6, "expected a note"},
        BadSource{"DrumOnMelodicTrack", "a: | BD:1 |\nform A\n", 5, "drum 'BD' on a track"},
        BadSource{"UnknownDrum", "d: | C4:1 |\nform A\n", 5, "unknown drum"},
        BadSource{"UnknownTrack", "b: | C4:1 |\nform A\n", 5, "no track named 'b'"},
        BadSource{"GroupNotClosed", "a: | (C4:4 D4 |\nform A\n", 5, "never closed"},
        BadSource{"GroupNotOpened", "a: | C4:4 D4)*2 |\nform A\n", 5, "without '('"},
        BadSource{"EndlessRepeat", "a: | (C4:4)*4000 |\nform A\n", 5, "from 1 to 99"},
        BadSource{"EndlessSection", "a: (((C4:1)*99)*99)*99\nform A\n", 5, "past 1000 bars"},
        BadSource{"EndlessForm",
                  "a: | C4:1 |\nform A*99 A*99 A*99 A*99 A*99 A*99 A*99 A*99 A*99 A*99 A*99\n", 6,
                  "past 1000 bars"},
        BadSource{"BadDuration", "a: | C4:3 |\nform A\n", 5, "bad duration"},
        BadSource{"HoldWithoutNote", "a: | ~:1 |\nform A\n", 5, "holds nothing"},
        BadSource{"TracksOfUnequalLength", "a: | C4:1 |\nd: BD:2\nform A\n", 4, "lasts 2 beats"},
        BadSource{"FormNamesNoSection", "a: | C4:1 |\nform A B\n", 6, "no section 'B'"},
        BadSource{"NoForm", "a: | C4:1 |\n", 5, "no form"},
        BadSource{"TransposedOutOfRange", "a: | C9:1 |\nform A+12\n", 4, "MIDI range"},
        BadSource{"UnknownLine", "a: | C4:1 |\nform A\nchorus 3\n", 7, "unknown line"}),
    [](const testing::TestParamInfo<BadSource>& info) { return std::string(info.param.label); });

// Big-endian reads of the written file.
uint32_t Read(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | b.at(at + i);
    return v;
}

TEST(TunesMidi, FormatOneWithTempoTrackAndClosedTracks) {
    const Tune t = ParseTune(kSmallTune, "small.txt");
    const auto file = Tunes::WriteMidi(t);
    ASSERT_GT(file.size(), 14u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MThd");
    EXPECT_EQ(Read(file, 8, 2), 1u);                    // format 1
    EXPECT_EQ(Read(file, 10, 2), t.tracks.size() + 1);  // the tempo track first
    EXPECT_EQ(Read(file, 12, 2), Q);
    size_t at = 14;
    int tracks = 0, tempoEvents = 0;
    while (at < file.size()) {
        ASSERT_EQ(std::string(file.begin() + at, file.begin() + at + 4), "MTrk");
        const uint32_t size = Read(file, at + 4, 4);
        const size_t end = at + 8 + size;
        ASSERT_LE(end, file.size());
        for (size_t i = at + 8; i + 2 < end; ++i)
            tempoEvents +=
                tracks == 0 && file[i] == 0xFF && file[i + 1] == 0x51 && file[i + 2] == 3;
        // Every track closes with its end-of-track; the instrument tracks silence every
        // note just before it.
        EXPECT_EQ(Read(file, end - 3, 3), 0xFF2F00u);
        if (tracks > 0) {
            EXPECT_EQ(file[end - 7] & 0xF0, 0xB0);
            EXPECT_EQ(file[end - 6], 123);
        }
        at = end;
        ++tracks;
    }
    EXPECT_EQ(tracks, 3);
    EXPECT_EQ(tempoEvents, 5);
}

}  // namespace
