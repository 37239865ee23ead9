#pragma once
// A tune's render (Ogg Vorbis) decoded by stb_vorbis inside the page's own code, a piece at a
// time: every browser plays the same samples, whatever codecs it has. The page runs it in a
// worker (tune_worker.js), so a tune decodes beside the game's frames, not in their way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stb_vorbis;

namespace sound {

class TuneDecoder {
public:
    TuneDecoder() = default;
    TuneDecoder(const TuneDecoder&) = delete;
    TuneDecoder& operator=(const TuneDecoder&) = delete;
    ~TuneDecoder();

    // The file's bytes stay the caller's and must outlive the decoding. False and a reason
    // for anything that is not an Ogg Vorbis stream of one or two channels.
    bool Open(const uint8_t* bytes, size_t size, std::string& error);
    void Close();
    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // The length the stream declares (its last page's position), in frames per channel.
    uint32_t Frames() const { return frames_; }

    // Decodes up to maxFrames more frames into Samples(c); returns how many (0 at the end:
    // also for a stream damaged from there on, whose sound so far stays good). Never more in
    // all than Frames(): a file cut short ends with its last whole page, as libvorbis ends it.
    int Decode(int maxFrames);
    const float* Samples(int channel) const { return planes_[size_t(channel)].data(); }

private:
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    uint32_t frames_ = 0;
    uint32_t decoded_ = 0;
    std::vector<std::vector<float>> planes_;
};

}  // namespace sound
