// Tunes through stb_vorbis (Debian's libstb-dev), compiled into the page's decoder.
#include "platform/sound/web/tune_decoder.h"

#include <algorithm>
#include <climits>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#include <stb_vorbis.h>

namespace sound {

namespace {
// The tunes are stereo; a mono render would do as well.
constexpr int kMaxChannels = 2;
}  // namespace

TuneDecoder::~TuneDecoder() { Close(); }

void TuneDecoder::Close() {
    if (vorbis_) stb_vorbis_close(vorbis_);
    vorbis_ = nullptr;
    // Every field goes back to zero, so the getters read 0 and Decode returns 0 until the next
    // successful Open.
    channels_ = rate_ = 0;
    frames_ = decoded_ = 0;
    planes_.clear();
}

bool TuneDecoder::Open(const uint8_t* bytes, size_t size, std::string& error) {
    Close();
    // stb_vorbis takes the length as an int, so a larger buffer is refused rather than cut short.
    if (size > size_t(INT_MAX)) {
        error = "the tune's file is too large";
        return false;
    }
    int code = 0;
    vorbis_ = stb_vorbis_open_memory(bytes, int(size), &code, nullptr);
    if (!vorbis_) {
        error = code == VORBIS_outofmem
                    ? "out of memory"
                    : "not an Ogg Vorbis file, or a damaged one (stb_vorbis error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    // The channel limit matches the out array that Decode fills; the Close below drops the opened
    // stream, so a refusal leaves nothing open.
    if (info.channels < 1 || info.channels > kMaxChannels || info.sample_rate == 0) {
        error = "a tune has one or two channels, not " + std::to_string(info.channels);
        Close();
        return false;
    }
    channels_ = info.channels;
    rate_ = int(info.sample_rate);
    frames_ = stb_vorbis_stream_length_in_samples(vorbis_);
    planes_.assign(size_t(channels_), {});
    return true;
}

int TuneDecoder::Decode(int maxFrames) {
    // Negative requests become 0 and the rest is capped at what remains: with 1000 frames declared
    // and 900 decoded, asking 4096 gives 100. This cap keeps decoded_ from passing frames_, so the
    // subtraction cannot wrap.
    maxFrames = int(std::min<uint32_t>(uint32_t(std::max(0, maxFrames)), frames_ - decoded_));
    if (!vorbis_ || maxFrames <= 0) return 0;
    float* out[kMaxChannels] = {};
    for (int c = 0; c < channels_; ++c) {
        std::vector<float>& plane = planes_[size_t(c)];
        // Planes only grow; each call writes from index 0, so Samples(c) holds only this call's
        // frames at its start.
        if (plane.size() < size_t(maxFrames)) plane.resize(size_t(maxFrames));
        out[c] = plane.data();
    }
    const int n = std::max(0, stb_vorbis_get_samples_float(vorbis_, channels_, out, maxFrames));
    decoded_ += uint32_t(n);
    return n;
}

}  // namespace sound
