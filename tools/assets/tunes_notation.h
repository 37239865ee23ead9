#pragma once
// The note notation our tunes are written in (tools/assets/tunes/*.txt), and the tune it
// describes: tempo map, tracks and timed notes, ready to be written as a MIDI file.
//
// A source reads, line by line (';' starts a comment):
//   title Steel Dawn            the track name of the tempo track
//   tempo 132                   quarter notes per minute at the start
//   time 4/4                    the metre (every bar is checked against it)
//   key Em                      key signature (C, G, ... or Am, Em, ...; 'b' and '#' allowed)
//   track lead ch=1 prog=81 vol=100 pan=64 rev=40 cho=0 vel=90 gate=90
//                               channel 1-16 and General MIDI program 1-128 as numbered in
//                               the GM list; volume, pan, reverb, chorus, base velocity 0-127;
//                               gate: the percentage of each written length that sounds
//   section A [tempo=N] [rit=M] a passage; all its tracks play at once; tempo= changes the
//                               tempo from its start on, rit= moves it beat by beat to M
//   lead: | E5:4 G5:8 A5 B5:4. A5:8 |   the notes of one track in the current section
//   form Intro A*2 B A+2 Coda   the order the sections play in (+N/-N transposes)
//
// Notes: pitch letter, optional '#' or 'b', octave (C4 = 60), optional ':duration'.
// Durations: 1 2 4 8 16 32, dotted with '.', triplet with 't', summed with '+' (2+8);
// omitted means the previous one. 'r' rests, '~' holds the previous note or chord on,
// '[E4 G4 B4]:2' is a chord, '>' before a note or chord accents it, 'v80' sets the
// velocity, '( ... )*4' repeats, '|' is a bar line and must fall on a bar boundary.
// Notes on a bar's first beat sound a little louder, and on its other beats a little less so.
// Drum tracks (ch=10) name their instruments: BD SD RS CL HH PH OH CR SP RD CH CB T1 T2 T3 T4.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tunes {

constexpr int kTicksPerQuarter = 480;

// A mistake in a source, already worded as "file:line: what is wrong".
class NotationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Note {
    uint32_t tick = 0;
    uint32_t length = 0;  // sounding length in ticks, after the track's gate
    uint8_t key = 60;
    uint8_t velocity = 90;
};

struct Track {
    std::string name;
    int channel = 0;  // 0-based; 9 is the drum channel
    int program = 0;  // 0-based General MIDI program
    int volume = 100, pan = 64, reverb = 40, chorus = 0;
    int velocity = 90;  // the velocity each section starts with
    int gate = 90;      // percentage of each note's written length that sounds
    std::vector<Note> notes;
};

struct TempoChange {
    uint32_t tick = 0;
    double bpm = 120;
};

struct Tune {
    std::string title;
    int beatsPerBar = 4, beatUnit = 4;
    int keySharps = 0;  // negative for flats
    bool minorKey = false;
    std::vector<TempoChange> tempos;  // sorted, the first at tick 0
    std::vector<Track> tracks;
    uint32_t endTick = 0;  // the end of the last bar
};

// Throws NotationError naming fileName and the line of the first mistake.
Tune ParseTune(const std::string& text, const std::string& fileName);

// Seconds from the start to the tune's end tick, through the tempo map.
double TuneSeconds(const Tune& tune);

}  // namespace Tunes
