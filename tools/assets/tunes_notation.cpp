// Reads the note notation of tunes_notation.h into a Tune: sections are read first, then
// played in the order of the form line, each track's notes laid one after another.
#include "tools/assets/tunes_notation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace Tunes {
namespace {

// Enough for any tune; more is a slip of the pen that would only make an endless one.
constexpr int kMaxRepeat = 99;
// Checked as each token is played in Step and after each section is laid in Run.
constexpr uint32_t kMaxBars = 1000;  // per section and per tune

// One piece of a track's note line as Tokenize splits it; accent records a '>' written directly
// before the token.
struct Token {
    enum Kind { Bar, Open, Close, Word, Chord } kind = Word;
    int line = 0;
    std::string text;               // Word: the whole word; Chord: the duration after ']'
    std::vector<std::string> keys;  // Chord: the names inside the brackets
    bool accent = false;
    int repeat = 1;     // Close: how often the group plays
    // Set by MatchGroups once all lines are read.
    size_t match = 0;   // Open: index of its Close
};

// A section as read: its settings and, for each track name, the tokens of every note line written
// for it. Several lines for one track append to the same list.
struct Section {
    std::string name;
    int line = 0;
    double tempo = 0, rit = 0;  // 0 where the line gives none
    // std::map keeps the names sorted, so Lay visits the parts in name order.
    std::map<std::string, std::vector<Token>> parts;
};

// Names that ReadPitch accepts on tracks with channel index 9 (written ch=10) and refuses on every
// other track.
const std::map<std::string, int>& DrumKeys() {
    static const std::map<std::string, int> keys = {
        {"BD", 36}, {"RS", 37}, {"SD", 38}, {"CL", 39}, {"T4", 41}, {"HH", 42}, {"PH", 44},
        {"T3", 45}, {"OH", 46}, {"T2", 48}, {"CR", 49}, {"T1", 50}, {"RD", 51}, {"CH", 52},
        {"SP", 55}, {"CB", 56}};
    return keys;
}

// Splits on whitespace and never yields an empty word.
std::vector<std::string> SplitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Accepts an optional sign and at most six characters, all digits after the sign, which keeps
// std::stoi within int; e.g. "+12" gives 12, while "-" and "1.5" fail. On failure value is left
// unchanged.
bool ParseInt(const std::string& s, int& value) {
    if (s.empty() || s.size() > 6) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    value = std::stoi(s);
    return true;
}

// ReadLine collects header settings, tracks and sections line by line, and Run then lays the form
// line's sections into notes and tempo changes. Every error throws NotationError carrying the file
// and line.
class Parser {
public:
    Parser(const std::string& text, const std::string& file) : text_(text), file_(file) {}
    Tune Run();

private:
    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw NotationError(file_ + ":" + std::to_string(line) + ": " + what);
    }
    void ReadLine(const std::string& line, int n);
    void ReadTrack(const std::vector<std::string>& words, int n);
    void ReadSection(const std::vector<std::string>& words, int n);
    void ReadKey(const std::string& name, int n);
    void Tokenize(const std::string& s, int n, std::vector<Token>& out);
    void MatchGroups(std::vector<Token>& tokens);
    uint32_t ReadDuration(const std::string& s, int n) const;
    int ReadPitch(const std::string& s, bool drums, int n) const;

    // One track's playback state within one section: position in ticks, the duration reused by
    // notes written without ':', the current velocity, and the indices of the last notes played,
    // which '~' extends.
    struct Cursor {
        uint32_t pos = 0, duration = kTicksPerQuarter;
        int velocity = 90;
        std::vector<size_t> held;  // the notes '~' lengthens
    };
    void Play(const std::vector<Token>& t, size_t begin, size_t end, const Track& track,
              Cursor& c, std::vector<Note>& out) const;
    void Step(const Token& t, const Track& track, Cursor& c, std::vector<Note>& out) const;
    uint32_t Lay(const Section& s, uint32_t start, int transpose, Tune& tune) const;

    // Ticks as beats for error messages; e.g. one and a half beats prints 1.5.
    std::string Beats(uint32_t ticks) const {
        std::ostringstream s;
        s << static_cast<double>(ticks) / BeatTicks();
        return s.str();
    }
    uint32_t BarTicks() const { return beatsPerBar_ * BeatTicks(); }
    // One beat of the metre's unit: two quarters for x/2, one quarter for x/4, half a quarter for
    // x/8.
    uint32_t BeatTicks() const { return 4 * kTicksPerQuarter / beatUnit_; }

    // Held by reference: the text must outlive the Parser, which ParseTune ensures by building and
    // running it in a single expression.
    const std::string& text_;
    std::string file_;
    Tune tune_;
    // 4/4 unless a time line sets otherwise.
    int beatsPerBar_ = 4, beatUnit_ = 4;
    double tempo_ = 0;
    int formLine_ = 0;
    std::vector<std::string> form_;
    std::vector<Section> sections_;
    // Track name to its index in tune_.tracks.
    std::map<std::string, size_t> trackIndex_;
};

void Parser::ReadKey(const std::string& name, int n) {
    static const std::map<std::string, int> major = {
        {"Cb", -7}, {"Gb", -6}, {"Db", -5}, {"Ab", -4}, {"Eb", -3}, {"Bb", -2}, {"F", -1}, {"C", 0},
        {"G", 1}, {"D", 2}, {"A", 3}, {"E", 4}, {"B", 5}, {"F#", 6}, {"C#", 7}};
    static const std::map<std::string, int> minor = {
        {"Ab", -7}, {"Eb", -6}, {"Bb", -5}, {"F", -4}, {"C", -3}, {"G", -2}, {"D", -1}, {"A", 0},
        {"E", 1}, {"B", 2}, {"F#", 3}, {"C#", 4}, {"G#", 5}, {"D#", 6}, {"A#", 7}};
    // A name longer than one character that ends in 'm' is looked up without the 'm' in the minor
    // table; e.g. "F#m" finds F# there, while "m" alone is looked up as a major key and fails.
    const bool isMinor = name.size() > 1 && name.back() == 'm';
    const auto& table = isMinor ? minor : major;
    auto it = table.find(isMinor ? name.substr(0, name.size() - 1) : name);
    if (it == table.end()) Fail(n, "unknown key '" + name + "' (write e.g. C, Bb, F#m)");
    tune_.keySharps = it->second;
    tune_.minorKey = isMinor;
}

// Reads "track NAME key=value ...". ch is required, and ch and prog are written from 1 and stored
// from 0. Every track must be declared before the first section.
void Parser::ReadTrack(const std::vector<std::string>& words, int n) {
    if (words.size() < 2) Fail(n, "a track needs a name");
    Track t;
    t.name = words[1];
    if (trackIndex_.count(t.name)) Fail(n, "track '" + t.name + "' is declared twice");
    if (!sections_.empty()) Fail(n, "declare every track before the first section");
    int channel = 0;
    for (size_t i = 2; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        int v = 0;
        if (eq == std::string::npos || !ParseInt(words[i].substr(eq + 1), v))
            Fail(n, "expected name=number, found '" + words[i] + "'");
        const std::string key = words[i].substr(0, eq);
        auto ranged = [&](int lo, int hi) {
            if (v < lo || v > hi)
                Fail(n, key + " must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
            return v;
        };
        // ch=10, stored as 9, makes a drum track for ReadPitch and exempts it from transposition
        // in Lay.
        if (key == "ch") channel = ranged(1, 16);
        else if (key == "prog") t.program = ranged(1, 128) - 1;
        else if (key == "vol") t.volume = ranged(0, 127);
        else if (key == "pan") t.pan = ranged(0, 127);
        else if (key == "rev") t.reverb = ranged(0, 127);
        else if (key == "cho") t.chorus = ranged(0, 127);
        else if (key == "vel") t.velocity = ranged(1, 127);
        else if (key == "gate") t.gate = ranged(1, 100);
        else Fail(n, "unknown track setting '" + key + "'");
    }
    // No valid ch= value yields 0, so 0 here means ch was never given.
    if (channel == 0) Fail(n, "track '" + t.name + "' needs ch=1..16");
    t.channel = channel - 1;
    trackIndex_[t.name] = tune_.tracks.size();
    tune_.tracks.push_back(t);
}

// Reads "section NAME [tempo=N] [rit=N]", each value 20..400 BPM; a key given twice keeps its last
// value.
void Parser::ReadSection(const std::vector<std::string>& words, int n) {
    if (words.size() < 2) Fail(n, "a section needs a name");
    Section s;
    s.name = words[1];
    s.line = n;
    for (const auto& other : sections_)
        if (other.name == s.name) Fail(n, "section '" + s.name + "' is defined twice");
    for (size_t i = 2; i < words.size(); ++i) {
        int v = 0;
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || !ParseInt(words[i].substr(eq + 1), v) || v < 20 || v > 400)
            Fail(n, "expected tempo=BPM or rit=BPM (20..400), found '" + words[i] + "'");
        const std::string key = words[i].substr(0, eq);
        if (key == "tempo") s.tempo = v;
        else if (key == "rit") s.rit = v;
        else Fail(n, "unknown section setting '" + key + "'");
    }
    sections_.push_back(s);
}

// Splits one note line into tokens: '|' is a bar, '(' opens a group, ')*N' closes one with its
// count, '[keys]:dur' is a chord, and any other run of characters is a word. A '>' sets the accent
// of the next token and must be followed directly by a note or chord.
void Parser::Tokenize(const std::string& s, int n, std::vector<Token>& out) {
    const std::string special = "|()[]";
    size_t i = 0;
    bool accent = false;
    while (i < s.size()) {
        const char ch = s[i];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            if (accent) Fail(n, "'>' must stand right before a note or chord");
            ++i;
            continue;
        }
        Token t;
        t.line = n;
        if (ch == '>') {
            accent = true;
            ++i;
            continue;
        }
        if (ch == '|' || ch == '(' || ch == ')') {
            if (accent) Fail(n, "'>' must stand right before a note or chord");
            t.kind = ch == '|' ? Token::Bar : ch == '(' ? Token::Open : Token::Close;
            ++i;
            // The count must follow ')' directly; e.g. ")*3" plays the group three times, and a
            // bare ')' fails.
            if (t.kind == Token::Close) {
                size_t j = i;
                while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) &&
                       special.find(s[j]) == std::string::npos)
                    ++j;
                const std::string count = s.substr(i, j - i);
                if (count.size() < 2 || count[0] != '*' || !ParseInt(count.substr(1), t.repeat) ||
                    t.repeat < 1 || t.repeat > kMaxRepeat)
                    Fail(n, "')' needs a repeat count from 1 to 99, as in )*2");
                i = j;
            }
        } else if (ch == '[') {
            // The closing bracket must be on the same line. A duration follows as ':dur' with no
            // space; e.g. "[C4 E4 G4]:2" gives keys C4, E4, G4 and text "2".
            const size_t close = s.find(']', i);
            if (close == std::string::npos) Fail(n, "'[' without ']' on the same line");
            t.kind = Token::Chord;
            t.keys = SplitWords(s.substr(i + 1, close - i - 1));
            if (t.keys.empty()) Fail(n, "empty chord '[]'");
            i = close + 1;
            size_t j = i;
            while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) &&
                   special.find(s[j]) == std::string::npos)
                ++j;
            t.text = s.substr(i, j - i);
            if (!t.text.empty() && t.text[0] != ':')
                Fail(n, "expected ':duration' after the chord, found '" + t.text + "'");
            if (!t.text.empty()) t.text.erase(0, 1);
            i = j;
        } else if (ch == ']') {
            Fail(n, "']' without '['");
        } else {
            size_t j = i;
            // A word stops at whitespace, at any of | ( ) [ ], and at '>', so "C4>D4" is two words
            // with the second one accented.
            while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) &&
                   special.find(s[j]) == std::string::npos && s[j] != '>')
                ++j;
            t.kind = Token::Word;
            t.text = s.substr(i, j - i);
            i = j;
        }
        t.accent = accent;
        accent = false;
        out.push_back(t);
    }
    if (accent) Fail(n, "'>' must stand right before a note or chord");
}

// Pairs each ')' with the nearest unclosed '(' before it and stores the Close's index in the Open.
// Run calls this after all lines are read, so a group can span several lines of the same track
// within one section.
void Parser::MatchGroups(std::vector<Token>& tokens) {
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Open) open.push_back(i);
        if (tokens[i].kind != Token::Close) continue;
        if (open.empty()) Fail(tokens[i].line, "')' without '('");
        tokens[open.back()].match = i;
        open.pop_back();
    }
    if (!open.empty()) Fail(tokens[open.back()].line, "'(' is never closed");
}

// Adds up the parts joined by '+'. Each part is a power-of-two denominator 1..64, then any dots,
// each adding half of the previous addition, then an optional 't' for two thirds. With T ticks per
// quarter, "4." is T + T/2, "8t" is T/3 and "2+8" is 2T + T/2.
uint32_t Parser::ReadDuration(const std::string& s, int n) const {
    uint32_t total = 0;
    std::istringstream parts(s);
    for (std::string part; std::getline(parts, part, '+');) {
        size_t i = 0;
        while (i < part.size() && std::isdigit(static_cast<unsigned char>(part[i]))) ++i;
        int denom = 0;
        // denom & (denom-1) is zero only for powers of two and for zero, and the <1 test rejects
        // zero.
        if (!ParseInt(part.substr(0, i), denom) || (denom & (denom - 1)) != 0 || denom < 1 ||
            denom > 64)
            Fail(n, "bad duration '" + s + "' (use 1 2 4 8 16 32 64, '.', 't', '+')");
        double ticks = 4.0 * kTicksPerQuarter / denom;
        double add = ticks / 2;
        for (; i < part.size() && part[i] == '.'; ++i, add /= 2) ticks += add;
        if (i < part.size() && part[i] == 't') ticks = ticks * 2 / 3, ++i;
        // A part with characters left after its suffixes, or one that leaves a fraction of a tick,
        // fails.
        if (i != part.size() || ticks != std::floor(ticks))
            Fail(n, "bad duration '" + s + "' (use 1 2 4 8 16 32 64, '.', 't', '+')");
        total += static_cast<uint32_t>(ticks);
    }
    if (total == 0) Fail(n, "empty duration");
    return total;
}

// Drum tracks take only DrumKeys names. Otherwise a note is a letter, an optional # or b, and an
// octave from -1 to 9, giving pitch class + 12*(octave+1); e.g. C4 is 60, Bb5 is 10 + 72 = 82, and
// Cb-1 is -1, which fails the range check.
int Parser::ReadPitch(const std::string& s, bool drums, int n) const {
    if (drums) {
        auto it = DrumKeys().find(s);
        if (it == DrumKeys().end()) Fail(n, "unknown drum '" + s + "'");
        return it->second;
    }
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    // A drum name on a pitched track gets its own message rather than a bad-note one.
    if (DrumKeys().count(s)) Fail(n, "drum '" + s + "' on a track that is not on ch=10");
    if (s.empty() || s[0] < 'A' || s[0] > 'G')
        Fail(n, "expected a note like C4, F#3 or Bb5, found '" + s + "'");
    int key = letters[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) key += s[i++] == '#' ? 1 : -1;
    int octave = 0;
    if (!ParseInt(s.substr(i), octave) || octave < -1 || octave > 9)
        Fail(n, "expected a note like C4, F#3 or Bb5, found '" + s + "'");
    key += 12 * (octave + 1);
    if (key < 0 || key > 127) Fail(n, "note '" + s + "' is out of the MIDI range");
    return key;
}

// Advances the cursor by one token: a bar line checks alignment, 'vN' sets the velocity, 'r'
// rests, '~' extends the notes just played, and a note or chord adds one Note per name.
void Parser::Step(const Token& t, const Track& track, Cursor& c, std::vector<Note>& out) const {
    // Checked before every token, so a large repeat count fails once the limit is passed instead
    // of growing without end.
    if (c.pos > kMaxBars * BarTicks()) Fail(t.line, "the section runs past 1000 bars");
    if (t.kind == Token::Bar) {
        if (c.pos % BarTicks() != 0)
            Fail(t.line, "bar line " + Beats(c.pos % BarTicks()) +
                             " beats into a bar: the bar before is not whole");
        return;
    }
    std::vector<std::string> names = t.keys;
    std::string duration = t.text;
    // A word splits at its first ':' into a name and a duration; without a ':' the cursor's last
    // duration is used.
    if (t.kind == Token::Word) {
        const auto colon = t.text.find(':');
        names = {t.text.substr(0, colon)};
        duration = colon == std::string::npos ? "" : t.text.substr(colon + 1);
        const std::string& w = names[0];
        // A 'v' word without a duration changes the velocity and takes no time.
        if (w.size() > 1 && w[0] == 'v' && duration.empty()) {
            if (!ParseInt(w.substr(1), c.velocity) || c.velocity < 1 || c.velocity > 127)
                Fail(t.line, "velocity must be v1..v127, found '" + w + "'");
            return;
        }
        if (w.empty()) Fail(t.line, "':' without a note before it");
    }
    // A given duration becomes the default for the notes, rests and holds that follow.
    if (!duration.empty()) c.duration = ReadDuration(duration, t.line);
    const std::string& first = names[0];
    // '~' adds the current duration to every note of the last note or chord and can follow another
    // '~'; a rest ends what '~' can extend.
    if (t.kind == Token::Word && (first == "r" || first == "~")) {
        if (first == "~") {
            if (c.held.empty()) Fail(t.line, "'~' holds nothing: no note right before it");
            for (size_t k : c.held) out[k].length += c.duration;
        } else {
            c.held.clear();
        }
        c.pos += c.duration;
        return;
    }
    const uint32_t inBar = c.pos % BarTicks();
    // A bar's first tick adds 8, any other beat start adds 4, off-beats add nothing, and an accent
    // adds 18, all clamped to 1..127; e.g. velocity 90 on a downbeat with '>' gives 116.
    const int metric = inBar == 0 ? 8 : inBar % BeatTicks() == 0 ? 4 : 0;
    const int velocity = std::clamp(c.velocity + metric + (t.accent ? 18 : 0), 1, 127);
    c.held.clear();
    for (const auto& name : names) {
        Note note;
        note.tick = c.pos;
        note.length = c.duration;
        // Only channel index 9 reads drum names.
        note.key = static_cast<uint8_t>(ReadPitch(name, track.channel == 9, t.line));
        note.velocity = static_cast<uint8_t>(velocity);
        c.held.push_back(out.size());
        out.push_back(note);
    }
    c.pos += c.duration;
}

// Plays tokens [begin, end). A '(' plays its inner range `repeat` times by recursion and then
// skips past its ')', so nested counts multiply; e.g. "( (A)*2 )*3" plays A six times.
void Parser::Play(const std::vector<Token>& t, size_t begin, size_t end, const Track& track,
                  Cursor& c, std::vector<Note>& out) const {
    for (size_t i = begin; i < end; ++i) {
        if (t[i].kind != Token::Open) {
            Step(t[i], track, c, out);
            continue;
        }
        const size_t close = t[i].match;
        for (int k = 0; k < t[close].repeat; ++k) Play(t, i + 1, close, track, c, out);
        i = close;
    }
}

// Lays one section's notes into the tune from `start`; returns the section's length.
uint32_t Parser::Lay(const Section& s, uint32_t start, int transpose, Tune& tune) const {
    // Each track present in the section plays from 0 with its own default velocity, and every one
    // must end at the section's bar-aligned length. Notes are then transposed (drum tracks
    // excepted), moved by start, and cut to gate percent. Tracks with no line in the section add
    // no notes.
    std::vector<std::vector<Note>> parts(tune.tracks.size());
    std::vector<uint32_t> ends(tune.tracks.size(), 0);
    uint32_t length = 0;
    for (const auto& [name, tokens] : s.parts) {
        const size_t index = trackIndex_.at(name);
        const Track& track = tune.tracks[index];
        Cursor c;
        c.velocity = track.velocity;
        Play(tokens, 0, tokens.size(), track, c, parts[index]);
        ends[index] = c.pos;
        length = std::max(length, c.pos);
    }
    if (length == 0) Fail(s.line, "section '" + s.name + "' has no notes");
    if (length % BarTicks() != 0)
        Fail(s.line, "section '" + s.name + "' does not end on a bar line");
    for (const auto& [name, tokens] : s.parts) {
        const size_t index = trackIndex_.at(name);
        if (ends[index] != length)
            Fail(s.line, "in section '" + s.name + "', track '" + name + "' lasts " +
                             Beats(ends[index]) + " beats, the section " + Beats(length));
        Track& track = tune.tracks[index];
        for (Note n : parts[index]) {
            const int key = n.key + (track.channel == 9 ? 0 : transpose);
            if (key < 0 || key > 127)
                Fail(s.line, "section '" + s.name + "' transposed leaves the MIDI range");
            n.key = static_cast<uint8_t>(key);
            n.tick += start;
            // Never shorter than one tick; e.g. 100 ticks at gate 90 becomes 90.
            n.length = std::max<uint32_t>(1, n.length * track.gate / 100);
            track.notes.push_back(n);
        }
    }
    return length;
}

// Drops everything from ';', then dispatches on the first word. "NAME:" starts a note line for
// that track in the latest section; any other first word must be a header keyword.
void Parser::ReadLine(const std::string& raw, int n) {
    const std::string line = raw.substr(0, raw.find(';'));
    const auto words = SplitWords(line);
    if (words.empty()) return;
    const std::string& head = words[0];
    if (head.size() > 1 && head.back() == ':') {
        const std::string name = head.substr(0, head.size() - 1);
        if (!trackIndex_.count(name)) Fail(n, "no track named '" + name + "'");
        if (sections_.empty()) Fail(n, "notes before the first section");
        // Everything after the line's first ':' is tokenized and appended to that track's list in
        // the current section.
        Tokenize(line.substr(line.find(':') + 1), n, sections_.back().parts[name]);
        return;
    }
    if (head == "title") {
        // The title is the text after the word "title", trimmed of spaces and tabs and of a
        // trailing '\r', with its inner spacing kept.
        tune_.title = line.substr(line.find("title") + 5);
        tune_.title.erase(0, tune_.title.find_first_not_of(" \t"));
        tune_.title.erase(tune_.title.find_last_not_of(" \t\r") + 1);
    } else if (head == "tempo") {
        int bpm = 0;
        if (words.size() != 2 || !ParseInt(words[1], bpm) || bpm < 20 || bpm > 400)
            Fail(n, "tempo needs one number of beats per minute (20..400)");
        tempo_ = bpm;
    } else if (head == "time") {
        const auto slash = words.size() == 2 ? words[1].find('/') : std::string::npos;
        if (slash == std::string::npos || !ParseInt(words[1].substr(0, slash), beatsPerBar_) ||
            !ParseInt(words[1].substr(slash + 1), beatUnit_) || beatsPerBar_ < 1 ||
            beatsPerBar_ > 16 || (beatUnit_ != 2 && beatUnit_ != 4 && beatUnit_ != 8))
            Fail(n, "time needs a metre like 4/4, 3/4 or 6/8");
        if (!sections_.empty()) Fail(n, "set the time before the first section");
    } else if (head == "key") {
        if (words.size() != 2) Fail(n, "key needs one name, like Em");
        ReadKey(words[1], n);
    } else if (head == "track") {
        ReadTrack(words, n);
    } else if (head == "section") {
        ReadSection(words, n);
    } else if (head == "form") {
        if (!form_.empty()) Fail(n, "only one form line");
        form_.assign(words.begin() + 1, words.end());
        formLine_ = n;
        if (form_.empty()) Fail(n, "the form names no sections");
    } else {
        Fail(n, "unknown line starting '" + head + "'");
    }
}

// Each form entry is NAME, then an optional +N or -N in semitones, then an optional *K, which must
// come last; e.g. "B+2*3" lays section B three times, two semitones up.
Tune Parser::Run() {
    std::istringstream in(text_);
    int n = 0;
    for (std::string line; std::getline(in, line);) ReadLine(line, ++n);
    // n is now the last line number, used for errors that concern the whole file.
    if (tempo_ == 0) Fail(n, "the tune sets no tempo");
    if (form_.empty()) Fail(n, "the tune has no form line");
    for (auto& s : sections_)
        for (auto& [name, tokens] : s.parts) MatchGroups(tokens);
    tune_.beatsPerBar = beatsPerBar_;
    tune_.beatUnit = beatUnit_;
    tune_.tempos.push_back({0, tempo_});
    double tempo = tempo_;
    uint32_t tick = 0;
    for (const auto& entry : form_) {
        const size_t cut = entry.find_first_of("+-*");
        const std::string name = entry.substr(0, cut);
        int transpose = 0, times = 1;
        std::string rest = cut == std::string::npos ? "" : entry.substr(cut);
        const size_t star = rest.find('*');
        if (star != std::string::npos) {
            if (!ParseInt(rest.substr(star + 1), times) || times < 1 || times > kMaxRepeat)
                Fail(formLine_, "bad repeat in '" + entry + "' (1 to 99)");
            rest.erase(star);
        }
        if (!rest.empty() && !ParseInt(rest, transpose))
            Fail(formLine_, "bad transposition in '" + entry + "'");
        auto s = std::find_if(sections_.begin(), sections_.end(),
                              [&](const Section& x) { return x.name == name; });
        if (s == sections_.end()) Fail(formLine_, "the form names no section '" + name + "'");
        for (int k = 0; k < times; ++k) {
            // A section's tempo holds from its start and carries into later sections that set
            // none; an entry is logged at the start of every section with a tempo or rit.
            if (s->tempo != 0) tempo = s->tempo;
            if (s->tempo != 0 || s->rit != 0) tune_.tempos.push_back({tick, tempo});
            const uint32_t length = Lay(*s, tick, transpose, tune_);
            // rit ramps linearly beat by beat from the running tempo to rit, reaching it on the
            // last beat; e.g. a 4-beat section at 120 with rit=60 gets 120, 100, 80 and 60 on
            // beats 0 to 3. A one-beat section only switches to rit for what follows.
            if (s->rit != 0) {
                const uint32_t beats = length / BeatTicks();
                for (uint32_t b = 1; b < beats; ++b)
                    tune_.tempos.push_back(
                        {tick + b * BeatTicks(), tempo + (s->rit - tempo) * b / (beats - 1)});
                tempo = s->rit;
            }
            tick += length;
            if (tick > kMaxBars * BarTicks()) Fail(formLine_, "the tune runs past 1000 bars");
        }
    }
    // Several changes at one tick: the last one stands.
    std::vector<TempoChange> tempos;
    // Ticks never decrease in this list, so equal ticks sit next to each other; e.g. a header
    // tempo of 100 and a first section with tempo=140 both at tick 0 leave only 140.
    for (const auto& t : tune_.tempos) {
        if (!tempos.empty() && tempos.back().tick == t.tick) tempos.back() = t;
        else tempos.push_back(t);
    }
    tune_.tempos = tempos;
    tune_.endTick = tick;
    // stable_sort keeps notes at the same tick in the order they were laid.
    for (auto& track : tune_.tracks)
        std::stable_sort(track.notes.begin(), track.notes.end(),
                         [](const Note& a, const Note& b) { return a.tick < b.tick; });
    return tune_;
}

}  // namespace

Tune ParseTune(const std::string& text, const std::string& fileName) {
    return Parser(text, fileName).Run();
}

// Sums each tempo span up to endTick, with BPM counted in quarters whatever the metre; e.g. 32
// bars of 4/4 at 120 are 128 quarters of 0.5 s, which is 64 s.
double TuneSeconds(const Tune& tune) {
    double seconds = 0;
    for (size_t i = 0; i < tune.tempos.size(); ++i) {
        const uint32_t from = tune.tempos[i].tick;
        const uint32_t to = i + 1 < tune.tempos.size() ? tune.tempos[i + 1].tick : tune.endTick;
        if (to > from) seconds += (to - from) * 60.0 / (tune.tempos[i].bpm * kTicksPerQuarter);
    }
    return seconds;
}

}  // namespace Tunes
