// The page's tune decoder as its worker (tune_worker.js) calls it: a program of its own,
// apart from the game's, holding one tune at a time. The worker writes the file's bytes
// where zx_tune_bytes says, opens it, then takes the samples a piece at a time.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/sound/web/tune_decoder.h"

namespace {
std::vector<uint8_t> gBytes;
sound::TuneDecoder gDecoder;
std::string gError;
}  // namespace

extern "C" {

// Room for a file of size bytes (the tune before is let go).
EMSCRIPTEN_KEEPALIVE uint8_t* zx_tune_bytes(int size) {
    gDecoder.Close();
    gBytes.assign(size_t(size > 0 ? size : 0), 0);
    gBytes.shrink_to_fit();
    return gBytes.data();
}

EMSCRIPTEN_KEEPALIVE int zx_tune_open() { return gDecoder.Open(gBytes.data(), gBytes.size(), gError) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* zx_tune_error() { return gError.c_str(); }
EMSCRIPTEN_KEEPALIVE int zx_tune_channels() { return gDecoder.Channels(); }
EMSCRIPTEN_KEEPALIVE int zx_tune_rate() { return gDecoder.Rate(); }
EMSCRIPTEN_KEEPALIVE unsigned zx_tune_frames() { return gDecoder.Frames(); }
EMSCRIPTEN_KEEPALIVE int zx_tune_decode(int maxFrames) { return gDecoder.Decode(maxFrames); }
EMSCRIPTEN_KEEPALIVE const float* zx_tune_samples(int channel) { return gDecoder.Samples(channel); }
}
