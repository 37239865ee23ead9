// Renders a tune through the game's synthesiser and encodes it with libvorbisenc, in the
// builder's own process: no outside tool, and the output depends only on the input.
#include "tools/assets/tune_render.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/sound/synth/midi_synth.h"

namespace Tunes {
namespace {

constexpr int kSerialNumber = 0x5A4E;   // fixed, so that a render is the same every build
constexpr double kFadeOutMs = 20;       // the cut at the end comes without a click

// Appends n bytes from p; each Ogg page goes out as its header bytes followed by its body bytes.
void Append(std::vector<uint8_t>& out, const unsigned char* p, long n) { out.insert(out.end(), p, p + n); }

// Encodes interleaved samples (frames of `channels` floats) as one Ogg Vorbis stream at
// kRenderRate, multiplying each sample by scale on the way in. It returns false only when channels
// is below 1 or the VBR setup rejects the settings, and ogg is cleared first, so it is empty after
// that failure.
bool Encode(const std::vector<float>& samples, int channels, float quality, float scale, std::vector<uint8_t>& ogg) {
    ogg.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    // At this point only info has been initialised, so only info is cleared.
    if (channels < 1 || vorbis_encode_init_vbr(&info, channels, kRenderRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);
    ogg_page page;
    ogg_packet packet;

    ogg_packet header, commentHeader, codeHeader;
    // The three header packets go in first and are flushed at once, so they end their own pages
    // before any audio packet is written.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page)) {
        Append(ogg, page.header, page.header_len);
        Append(ogg, page.body, page.body_len);
    }

    // A trailing partial frame, where the size is not a multiple of channels, is dropped.
    const size_t frames = samples.size() / size_t(channels);
    constexpr size_t kChunk = 4096;
    size_t at = 0;
    // Audio goes in at most kChunk frames per call, and a final zero-length write marks the end;
    // e.g. 10000 frames arrive as 4096, 4096, 1808, then 0. After the last data the body runs once
    // more, so the encoder also drains the blocks that the end-of-stream write releases.
    for (bool ended = false; !ended;) {
        const size_t n = std::min(kChunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
            ended = true;
        } else {
            // The encoder's buffer is planar, one array per channel, so the interleaved input is
            // split here.
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[size_t(channels) * (at + i) + size_t(c)] * scale;
            vorbis_analysis_wrote(&dsp, int(n));
            at += n;
        }
        // After each write, every block the encoder can finish is analysed and turned into
        // packets, and every full page is emitted; pageout only returns a page once enough data
        // has gathered.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    Append(ogg, page.header, page.header_len);
                    Append(ogg, page.body, page.body_len);
                }
            }
        }
    }
    // This flush writes out the packets still held in a partial page, ending the stream.
    while (ogg_stream_flush(&stream, &page)) {
        Append(ogg, page.header, page.header_len);
        Append(ogg, page.body, page.body_len);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

// Read position over a byte vector, handed to libvorbisfile as its data source.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// fread-like callback: copies up to size*count bytes, fewer at the end, and returns the number of
// whole items read; 0 at the end tells libvorbisfile the data is over. With no seek callback the
// stream is read front to back as unseekable.
size_t ReadMemory(void* to, size_t size, size_t count, void* source) {
    auto& f = *static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, f.bytes->size() - f.at);
    std::memcpy(to, f.bytes->data() + f.at, n);
    f.at += n;
    return size ? n / size : 0;
}

// Largest absolute sample value; 0 for an empty vector.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    return peak;
}

}  // namespace

// Decodes through libvorbisfile reading from memory. rate and channels come from the info of the
// stream ov_info returns for -1, and samples come out interleaved frame by frame.
bool DecodeVorbis(const std::vector<uint8_t>& ogg, std::vector<float>& samples, int& rate, int& channels) {
    samples.clear();
    rate = channels = 0;
    MemoryFile file{&ogg};
    OggVorbis_File vf;
    const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&vf, -1);
    if (info) rate = int(info->rate), channels = info->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // n <= 0 covers both the end of the stream and a decode error; either one stops reading
        // and keeps what was already decoded.
        if (n <= 0 || channels < 1) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    // Success needs only a readable header with at least one channel, not any decoded audio.
    return channels > 0;
}

bool DecodeOgg(const std::vector<uint8_t>& ogg, std::vector<float>& stereo, int& rate) {
    int channels = 0;
    // Only a non-empty two-channel stream counts; on anything else stereo is left empty.
    if (DecodeVorbis(ogg, stereo, rate, channels) && channels == 2 && !stereo.empty()) return true;
    stereo.clear();
    return false;
}

bool EncodeVorbis(const std::vector<float>& samples, int channels, float quality, std::vector<uint8_t>& ogg) {
    return Encode(samples, channels, quality, 1.0f, ogg);
}

bool SynthesiseTune(const std::vector<uint8_t>& smf, double msLength, const std::string& soundFont,
                    std::vector<float>& stereo) {
    // A synthesiser of its own: no reverb or setting of another tune carries over.
    sound::MidiSynth synth;
    // The soundfont must be loaded and ready before any rendering.
    if (!synth.Start(kRenderRate, {soundFont}) || !synth.WaitReady()) {
        std::fprintf(stderr, "zandorax-assets: cannot load the soundfont %s (Debian package timgm6mb-soundfont)\n",
                     soundFont.c_str());
        return false;
    }
    if (!synth.Prepare(smf) || !synth.Play(smf)) {
        std::fprintf(stderr, "zandorax-assets: the synthesiser cannot play the tune\n");
        return false;
    }
    // Exactly the piece's length: the game judges the end by it and cuts what still sounds.
    const size_t frames = size_t(std::llround(msLength * kRenderRate / 1000.0));
    // e.g. 90000 ms at 44100 Hz gives 3969000 frames, which is 7938000 floats.
    stereo.assign(2 * frames, 0.0f);
    constexpr size_t kBlock = 512;
    // Renders in blocks of 512 frames, with a shorter last block; each call fills interleaved
    // left/right pairs from float offset 2*at.
    for (size_t at = 0; at < frames; at += kBlock) {
        synth.Render(stereo.data() + 2 * at, int(std::min(kBlock, frames - at)));
    }
    // 20 ms at 44100 Hz is 882 frames; a render shorter than that fades over its whole length.
    const size_t fade = std::min(frames, size_t(kFadeOutMs * kRenderRate / 1000));
    // Gain is 0 on the very last frame and rises to (fade-1)/fade on the earliest faded frame, so
    // the final frame is silent.
    for (size_t i = 0; i < fade; ++i) {
        const float gain = float(i) / float(fade);
        stereo[2 * (frames - 1 - i)] *= gain;
        stereo[2 * (frames - 1 - i) + 1] *= gain;
    }
    return true;
}

bool EncodeTune(const std::vector<float>& stereo, float quality, std::vector<uint8_t>& ogg) {
    // Lower a render that would pass the ceiling; never raise one, so the tunes keep the
    // levels they were written with. Lossy coding moves peaks a little: measure the
    // decoded result and lower again until it fits.
    const float raw = Peak(stereo);
    // e.g. a raw peak of 1.0 starts at scale 0.8; a raw peak of 0.5 keeps scale 1.
    float scale = raw > kRenderCeiling ? kRenderCeiling / raw : 1.0f;
    // Up to four encodes; each one is decoded again so that its real peak can be measured.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<float> decoded;
        int rate = 0;
        if (!Encode(stereo, 2, quality, scale, ogg) || !DecodeOgg(ogg, decoded, rate)) {
            std::fprintf(stderr, "zandorax-assets: the Ogg Vorbis encoder failed\n");
            return false;
        }
        const float peak = Peak(decoded);
        if (peak <= kRenderCeiling) return true;
        // Scales down by the overshoot with a 0.5 % margin; e.g. a decoded peak of 0.82 multiplies
        // scale by 0.8/0.82*0.995, about 0.971.
        scale *= kRenderCeiling / peak * 0.995f;
    }
    std::fprintf(stderr, "zandorax-assets: a render keeps passing its ceiling\n");
    return false;
}

bool RenderTune(const std::vector<uint8_t>& smf, double msLength, const std::string& soundFont,
                std::vector<uint8_t>& ogg) {
    std::vector<float> stereo;
    // When either step fails, its message is already on stderr.
    return SynthesiseTune(smf, msLength, soundFont, stereo) && EncodeTune(stereo, kRenderQuality, ogg);
}

}  // namespace Tunes
