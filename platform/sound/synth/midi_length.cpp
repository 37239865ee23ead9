// Walks every track of a standard MIDI file once, collecting the tempo changes and the
// tick of each track's last event, then converts the latest tick to milliseconds.
#include "platform/sound/synth/midi_length.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace sound {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 bpm
constexpr size_t kMaxFileSize = 64u << 20;  // no tune comes near; anything larger is not one
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

struct TempoChange {
    uint64_t tick;
    uint32_t usPerQuarter;
};

// A bounds-checked reader: every read reports whether the bytes were there.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    size_t Left() const { return static_cast<size_t>(end_ - p_); }
    bool AtEnd() const { return p_ == end_; }
    bool Byte(uint8_t& b) {
        if (p_ == end_) return false;
        b = *p_++;
        return true;
    }
    bool Peek(uint8_t& b) const {
        if (p_ == end_) return false;
        b = *p_;
        return true;
    }
    bool Skip(size_t n) {
        if (n > Left()) return false;
        p_ += n;
        return true;
    }
    bool BigEndian(int bytes, uint32_t& v) {
        if (Left() < static_cast<size_t>(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | *p_++;
        return true;
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    bool Vlq(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Tag(const char (&tag)[5]) {
        if (Left() < 4 || !std::equal(tag, tag + 4, p_)) return false;
        p_ += 4;
        return true;
    }
    const uint8_t* Here() const { return p_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The instruments a file selects, channel by channel in each track's order.
struct PresetScan {
    int bank[16] = {};
    std::vector<std::pair<int, int>> found;
    void Select(int channel, int program) {
        const std::pair<int, int> preset{channel == kDrumChannel ? kDrumBank : bank[channel], program};
        if (std::find(found.begin(), found.end(), preset) == found.end()) found.push_back(preset);
    }
};

// One track chunk's events; lastTick is the tick of its final event.
bool ReadTrack(Reader track, std::vector<TempoChange>& tempos, uint64_t& lastTick,
               PresetScan* presets = nullptr) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!track.AtEnd()) {
        uint32_t delta;
        if (!track.Vlq(delta)) return false;
        tick += delta;
        uint8_t status;
        if (!track.Peek(status)) return false;
        if (status & 0x80) {
            track.Skip(1);
        } else if (running) {
            status = running;  // running status: the data byte stays for the event
        } else {
            return false;
        }
        lastTick = tick;

        if (status == 0xFF) {
            uint8_t type;
            uint32_t len;
            if (!track.Byte(type) || !track.Vlq(len)) return false;
            const uint8_t* body = track.Here();
            if (!track.Skip(len)) return false;
            if (type == 0x51 && len >= 3) {
                tempos.push_back({tick, (uint32_t(body[0]) << 16) | (uint32_t(body[1]) << 8) | body[2]});
            }
            if (type == 0x2F) return true;  // end of track: whatever follows is not played
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t len;
            if (!track.Vlq(len) || !track.Skip(len)) return false;
            running = 0;
        } else if (status >= 0xF0) {
            return false;  // real-time and common messages have no place in a file
        } else {
            const uint8_t kind = status & 0xF0;
            const uint8_t* data = track.Here();
            if (!track.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2)) return false;
            running = status;
            const int channel = status & 0x0F;
            if (presets && kind == 0xB0 && data[0] == 0) presets->bank[channel] = data[1] & 0x7F;
            if (presets && kind == 0xC0) presets->Select(channel, data[0] & 0x7F);
        }
    }
    return true;
}

double TicksToMs(uint64_t endTick, std::vector<TempoChange>& tempos, uint16_t division) {
    if (division & 0x8000) {
        // SMPTE time: frames per second (29 stands for 29.97) times ticks per frame.
        const int fps = -static_cast<int8_t>(division >> 8);
        const double rate = (fps == 29 ? 29.97 : fps) * (division & 0xFF);
        return static_cast<double>(endTick) * 1000.0 / rate;
    }
    // A later change at the same tick wins, so keep the file's order among equals.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double ms = 0;
    uint64_t at = 0;
    uint32_t tempo = kDefaultTempo;
    for (const TempoChange& t : tempos) {
        if (t.tick >= endTick) break;
        ms += static_cast<double>(t.tick - at) * tempo / 1000.0 / division;
        at = t.tick;
        tempo = t.usPerQuarter;
    }
    ms += static_cast<double>(endTick - at) * tempo / 1000.0 / division;
    return ms;
}

std::optional<double> ScanMidi(const uint8_t* data, size_t size, PresetScan* presets) {
    if (!data) return std::nullopt;
    Reader file(data, size);
    uint32_t headerLen, format, tracks, division;
    if (!file.Tag("MThd") || !file.BigEndian(4, headerLen) || headerLen < 6 ||
        !file.BigEndian(2, format) || !file.BigEndian(2, tracks) ||
        !file.BigEndian(2, division) || !file.Skip(headerLen - 6)) {
        return std::nullopt;
    }
    if (format > 2 || tracks == 0 || division == 0) return std::nullopt;
    if ((division & 0x8000) && (division & 0xFF) == 0) return std::nullopt;
    if (division & 0x8000) {
        const int fps = -static_cast<int8_t>(division >> 8);
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30) return std::nullopt;
    }

    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    uint32_t found = 0;
    // Chunks of other kinds are skipped; trailing bytes too short for a chunk are ignored.
    while (found < tracks && file.Left() >= 8) {
        const bool isTrack = file.Tag("MTrk");
        uint32_t len = 0;
        if ((!isTrack && !file.Skip(4)) || !file.BigEndian(4, len)) return std::nullopt;
        const uint8_t* body = file.Here();
        if (!file.Skip(len)) return std::nullopt;  // cut short
        if (!isTrack) continue;
        uint64_t last = 0;
        if (!ReadTrack(Reader(body, len), tempos, last, presets)) return std::nullopt;
        endTick = std::max(endTick, last);
        ++found;
    }
    if (found < tracks) return std::nullopt;
    return TicksToMs(endTick, tempos, static_cast<uint16_t>(division));
}

}  // namespace

std::optional<double> MidiLengthMs(const uint8_t* data, size_t size) {
    return ScanMidi(data, size, nullptr);
}

std::vector<std::pair<int, int>> MidiPresets(const uint8_t* data, size_t size) {
    PresetScan scan;
    for (int channel = 0; channel < 16; ++channel) scan.Select(channel, 0);
    ScanMidi(data, size, &scan);
    return scan.found;
}

bool LoadMidiFile(const std::string& path, std::vector<uint8_t>& bytes, double& ms) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxFileSize) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    const std::optional<double> length = MidiLengthMs(bytes.data(), bytes.size());
    if (!length) return false;
    ms = *length;
    return true;
}

std::optional<double> MidiFileLengthMs(const std::string& path) {
    std::vector<uint8_t> bytes;
    double ms = 0;
    if (!LoadMidiFile(path, bytes, ms)) return std::nullopt;
    return ms;
}

}  // namespace sound
