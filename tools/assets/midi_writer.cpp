// The MIDI file's bytes: variable-length numbers, meta events and the tracks in time order.
#include "tools/assets/midi_writer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Tunes {
namespace {

struct Event {
    uint32_t tick;
    int order;  // at one tick: set-up, note-offs, note-ons, then the closing events
    std::vector<uint8_t> bytes;
};

// Splits v into 7-bit groups and emits them most significant first, with the high bit set on all
// but the last. For 200, the groups are 0x48 and 0x01, written as 0x81 0x48. Zero gives a single
// 0x00 byte.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n > 1) out.push_back(groups[--n] | 0x80);
    out.push_back(groups[0]);
}

// Writes the low `bytes` bytes of v, most significant first.
void PutBig(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Meta(uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> e = {0xFF, type};
    PutVarLen(e, static_cast<uint32_t>(data.size()));
    e.insert(e.end(), data.begin(), data.end());
    return e;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Takes events by value and sorts a copy. The stable sort keeps insertion order among equal tick
// and order. Deltas are measured from the previous event, and the length field is written only
// once the body is complete.
void PutTrack(std::vector<uint8_t>& file, std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const auto& e : events) {
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBig(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

}  // namespace

std::vector<uint8_t> WriteMidi(const Tune& tune) {
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    PutBig(file, 6, 4);
    PutBig(file, 1, 2);
    // The track count includes one extra conductor track ahead of the instrument tracks.
    PutBig(file, static_cast<uint32_t>(tune.tracks.size() + 1), 2);
    PutBig(file, kTicksPerQuarter, 2);

    // The time signature stores its denominator as a power of two, so beatUnit 8 gives 3. clocks
    // counts 24 per quarter, so an eighth-note beat gets 12.
    int log2Unit = 0;
    while ((1 << log2Unit) < tune.beatUnit) ++log2Unit;
    const uint8_t clocks = static_cast<uint8_t>(24 * 4 / tune.beatUnit);
    std::vector<Event> conductor = {
        {0, 0, Meta(0x03, Text(tune.title))},
        {0, 0,
         Meta(0x58,
              {static_cast<uint8_t>(tune.beatsPerBar), static_cast<uint8_t>(log2Unit), clocks, 8})},
        {0, 0,
         Meta(0x59, {static_cast<uint8_t>(static_cast<int8_t>(tune.keySharps)),
                     static_cast<uint8_t>(tune.minorKey ? 1 : 0)})}};
    for (const auto& t : tune.tempos) {
        // Converts to microseconds per quarter note, sent as three bytes; 120 bpm gives 500000.
        // Tempos use order 1, so they follow the set-up events at tick 0.
        const auto micros = static_cast<uint32_t>(std::lround(60000000.0 / t.bpm));
        conductor.push_back(
            {t.tick, 1,
             Meta(0x51, {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
                         static_cast<uint8_t>(micros)})});
    }
    conductor.push_back({tune.endTick, 9, Meta(0x2F, {})});
    PutTrack(file, conductor);

    for (const auto& track : tune.tracks) {
        const auto ch = static_cast<uint8_t>(track.channel);
        auto control = [&](uint8_t cc, int v) {
            return std::vector<uint8_t>{static_cast<uint8_t>(0xB0 | ch), cc,
                                        static_cast<uint8_t>(v)};
        };
        std::vector<Event> events = {
            {0, 0, Meta(0x03, Text(track.name))},
            {0, 0, control(121, 0)},  // reset controllers, so a restart sounds like the start
            {0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(track.program)}},
            {0, 0, control(7, track.volume)},
            {0, 0, control(10, track.pan)},
            {0, 0, control(91, track.reverb)},
            {0, 0, control(93, track.chorus)}};
        for (const auto& n : track.notes) {
            events.push_back({n.tick, 2, {static_cast<uint8_t>(0x90 | ch), n.key, n.velocity}});
            // Offs are capped at endTick so none falls after the end of track. Their order 1 puts
            // them before note-ons at the same tick, so a repeated key is released before it is
            // struck again.
            const uint32_t off = std::min(n.tick + n.length, tune.endTick);
            events.push_back({off, 1, {static_cast<uint8_t>(0x80 | ch), n.key, 0}});
        }
        // Controller 123 silences the channel's notes just before the track ends.
        events.push_back({tune.endTick, 8, control(123, 0)});
        events.push_back({tune.endTick, 9, Meta(0x2F, {})});
        PutTrack(file, events);
    }
    return file;
}

}  // namespace Tunes
