// The playing length of a MIDI file: tempo map, tracks, running status, and damaged input.
#include "platform/sound/synth/midi_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "testing/midi_fixture.h"
#include "testing/scratch_dir.h"

namespace {

using MidiFixture::File;
using MidiFixture::Track;
using sound::MidiLengthMs;

std::optional<double> LengthOf(const std::vector<uint8_t>& bytes) {
    return sound::MidiLengthMs(bytes.data(), bytes.size());
}

struct LengthCase {
    const char* name;
    std::vector<uint8_t> file;
    double ms;
};

std::vector<LengthCase> LengthCases() {
    std::vector<LengthCase> cases;
    {   // No tempo event: 120 bpm. Two quarters.
        Track t;
        t.Note(0, 60, 960).End(0);
        cases.push_back({"DefaultTempo", File(0, 480, {t}), 1000});
    }
    {   // One quarter at 120 bpm, then one at 240 bpm.
        Track t;
        t.Note(0, 60, 480).Tempo(0, 250000).Note(0, 62, 480).End(0);
        cases.push_back({"TempoChange", File(0, 480, {t}), 750});
    }
    {   // The tempo lives in the first track and rules the second, which ends last.
        Track tempo;
        tempo.Tempo(0, 1000000).Tempo(96, 500000).End(0);
        Track notes;
        notes.Note(0, 48, 192, 1).Note(0, 50, 96, 1).End(96);
        Track drums;
        drums.Note(0, 36, 48, 9).End(0);
        // 96 ticks at 1 s per quarter (96 ticks) = 1000 ms, then 288 ticks at 500 ms per quarter.
        cases.push_back({"TracksShareTempo", File(1, 96, {tempo, notes, drums}), 1000 + 1500});
    }
    {   // Running status: note-ons and note-offs without repeating the status byte.
        Track t;
        t.Event(0, {0x90, 60, 100}).Event(240, {64, 100}).Event(240, {60, 0}).Event(240, {64, 0}).End(240);
        cases.push_back({"RunningStatus", File(0, 480, {t}), 1000});
    }
    {   // A sysex and a text event do not keep the running status from working after them.
        Track t;
        t.Event(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).Event(0, {0xFF, 0x01, 0x02, 'h', 'i'});
        t.Event(0, {0xB0, 7, 100}).Event(480, {10, 64}).End(480);
        cases.push_back({"SysexAndText", File(0, 480, {t}), 1000});
    }
    {   // SMPTE time: 25 frames of 40 ticks each second.
        Track t;
        t.Note(0, 60, 1500).End(0);
        cases.push_back({"SmpteDivision", File(0, uint16_t((uint8_t(-25) << 8) | 40), {t}), 1500});
    }
    {   // A track without its end event still counts up to its last event.
        Track t;
        t.Note(0, 60, 480);
        cases.push_back({"NoEndOfTrack", File(0, 480, {t}), 500});
    }
    {   // An unknown chunk between the tracks is skipped; bytes after the end event are not played.
        Track t;
        t.Note(0, 60, 480).End(0);
        t.data.insert(t.data.end(), {0x00, 0x90, 60, 100});
        std::vector<uint8_t> file = File(0, 480, {t});
        const std::vector<uint8_t> alien{'X', 'x', 'x', 'x', 0, 0, 0, 2, 0xAB, 0xCD};
        file.insert(file.begin() + 14, alien.begin(), alien.end());
        cases.push_back({"AlienChunk", file, 500});
    }
    return cases;
}

class MidiLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(MidiLength, AddsUpTheTempoMap) {
    const std::optional<double> ms = LengthOf(GetParam().file);
    ASSERT_TRUE(ms.has_value());
    EXPECT_NEAR(*ms, GetParam().ms, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Files, MidiLength, ::testing::ValuesIn(LengthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiLengthDamaged, EveryTruncationFails) {
    const std::vector<uint8_t> whole = MidiFixture::ShortTune();
    for (size_t n = 0; n < whole.size(); ++n) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        EXPECT_FALSE(LengthOf(cut).has_value()) << "cut to " << n << " bytes";
    }
    EXPECT_TRUE(LengthOf(whole).has_value());
}

TEST(MidiLengthDamaged, MalformedFilesFail) {
    Track noStatus;  // a data byte with no status before it
    noStatus.Event(0, {60, 100}).End(0);
    Track longVlq;   // a delta time of five bytes
    longVlq.data = {0x81, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00};
    Track realtime;  // a clock byte inside a track
    realtime.Event(0, {0xF8}).End(0);
    Track overlong;  // a meta event longer than its track
    overlong.Event(0, {0xFF, 0x01, 0x40, 'x'});
    Track fine;
    fine.Note(0, 60, 10).End(0);

    std::vector<uint8_t> lyingCount = File(1, 480, {fine});
    lyingCount[11] = 2;  // says two tracks, holds one
    std::vector<uint8_t> notHeader = File(0, 480, {fine});
    notHeader[0] = 'R';

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases{
        {"no status", File(0, 480, {noStatus})},
        {"long delta", File(0, 480, {longVlq})},
        {"realtime byte", File(0, 480, {realtime})},
        {"overlong meta", File(0, 480, {overlong})},
        {"zero division", File(0, 0, {fine})},
        {"bad SMPTE rate", File(0, uint16_t((uint8_t(-26) << 8) | 40), {fine})},
        {"no tracks", File(0, 480, {})},
        {"fewer tracks than said", lyingCount},
        {"not a MIDI file", notHeader},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(LengthOf(bytes).has_value()) << name;
    EXPECT_FALSE(sound::MidiLengthMs(nullptr, 10).has_value());
}

// Random damage anywhere in a file either gives a plain length or none; never a crash.
TEST(MidiLengthDamaged, RandomDamageIsHarmless) {
    const std::vector<uint8_t> whole = MidiFixture::ShortTune();
    std::mt19937 rng(7);
    int rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = whole;
        const int hits = 1 + int(rng() % 4);
        for (int i = 0; i < hits; ++i) bytes[rng() % bytes.size()] = uint8_t(rng());
        const std::optional<double> ms = LengthOf(bytes);
        if (!ms) {
            ++rejected;
            continue;
        }
        EXPECT_TRUE(std::isfinite(*ms) && *ms >= 0) << "round " << round;
    }
    EXPECT_GT(rejected, 0);
}

TEST(MidiFileLength, ReadsFilesAndRejectsWhatIsNoFile) {
    const ScratchDir scratch("zandorax midi length test");
    const std::string path = scratch / "midi length test.mid";
    ASSERT_TRUE(MidiFixture::WriteBytes(path, MidiFixture::ShortTune()));
    const std::optional<double> ms = sound::MidiFileLengthMs(path);
    ASSERT_TRUE(ms.has_value());
    EXPECT_NEAR(*ms, MidiFixture::kShortTuneMs, 0.01);
    std::remove(path.c_str());

    EXPECT_FALSE(sound::MidiFileLengthMs(path).has_value());
    EXPECT_FALSE(sound::MidiFileLengthMs(scratch.path().string()).has_value());
    EXPECT_FALSE(sound::MidiFileLengthMs("").has_value());
}

}  // namespace
