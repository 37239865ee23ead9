#pragma once
// Small standard MIDI files written byte by byte for the music tests and the benchmark.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace MidiFixture {

class Track {
public:
    // A delta time, then the bytes as given (leave out the status for running status).
    Track& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
        Vlq(delta);
        data.insert(data.end(), bytes);
        return *this;
    }
    Track& Tempo(uint32_t delta, uint32_t usPerQuarter) {
        return Event(delta, {0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16),
                             uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)});
    }
    Track& Note(uint32_t delta, uint8_t key, uint32_t length, uint8_t channel = 0) {
        Event(delta, {uint8_t(0x90 | channel), key, 100});
        return Event(length, {uint8_t(0x80 | channel), key, 0});
    }
    Track& End(uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }

    std::vector<uint8_t> data;

private:
    void Vlq(uint32_t v) {
        uint8_t groups[4];
        int n = 0;
        do {
            groups[n++] = v & 0x7F;
            v >>= 7;
        } while (v && n < 4);
        while (n-- > 0) data.push_back(groups[n] | (n ? 0x80 : 0));
    }
};

inline void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    while (bytes-- > 0) out.push_back(uint8_t(v >> (8 * bytes)));
}

inline std::vector<uint8_t> File(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
    Put(out, 6, 4);
    Put(out, format, 2);
    Put(out, uint16_t(tracks.size()), 2);
    Put(out, division, 2);
    for (const Track& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        Put(out, uint32_t(t.data.size()), 4);
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    return out;
}

// About one second at 120 bpm: four loud piano eighths, the last one held, then the end.
inline std::vector<uint8_t> ShortTune() {
    Track t;
    t.Event(0, {0xC0, 0}).Note(0, 60, 240).Note(0, 64, 240).Note(0, 67, 240).Note(0, 72, 240).End(0);
    return File(0, 480, {t});  // 4 x 240 ticks at 480 per quarter, 500 ms per quarter: 1000 ms
}
constexpr double kShortTuneMs = 1000;

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace MidiFixture
