// The sound layer on SDL2_mixer. The mixer owns the device and the effect channel; the
// music is our own stream (MidiSynth) hooked into the mixer, because the mixer's MIDI
// decoder reloads the whole soundfont for every piece (far too slow to start a tune at an
// area start), resumes a stopped piece where it stopped instead of at its beginning, and
// reports a piece's end seconds late. The end is judged by the piece's length instead.
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/m_function.h"
#include "platform/midi_length.h"
#include "platform/midi_synth.h"

namespace M_Function {
namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 512;  // about 12 ms: a new tune is heard within one buffer
constexpr int kEffectChannel = 0;

double NowMs() {
    return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

int SDLCALL CollectSoundFont(const char* path, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(path);
    return 1;
}

}  // namespace

struct SdlAudio::State {
    bool attempted = false;
    bool open = false;
    int rate = kRate;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;

    // The music stream: the synth is shared with the audio thread under the lock.
    std::mutex lock;
    MidiSynth synth;
    float block[2 * kBufferFrames] = {};

    // The music device: one piece open at a time.
    bool musicOpen = false;
    bool started = false;
    std::vector<uint8_t> tune;
    double tuneMs = 0;
    double startedAt = 0;

    // Effects never change on disk, so each is decoded once.
    std::unordered_map<std::string, Mix_Chunk*> effects;

    static void SDLCALL MixMusic(void* self, Uint8* stream, int len);
    Mix_Chunk* Effect(const std::string& path);
    double EffectMs(const Mix_Chunk* chunk) const;
};

// The mixer has cleared the stream to silence before calling; effects are added after.
void SDLCALL SdlAudio::State::MixMusic(void* self, Uint8* stream, int len) {
    State& s = *static_cast<State*>(self);
    if (s.format != AUDIO_S16SYS || s.channels < 1) return;
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = len / int(sizeof(Sint16) * s.channels);
    auto sample = [](float v) { return Sint16(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
    std::lock_guard<std::mutex> guard(s.lock);
    while (frames > 0) {
        const int n = std::min(frames, kBufferFrames);
        s.synth.Render(s.block, n);
        for (int i = 0; i < n; ++i) {
            const float l = s.block[2 * i], r = s.block[2 * i + 1];
            if (s.channels == 1) {
                *out++ = sample((l + r) * 0.5f);
                continue;
            }
            *out++ = sample(l);
            *out++ = sample(r);
            for (int c = 2; c < s.channels; ++c) *out++ = 0;
        }
        frames -= n;
    }
}

Mix_Chunk* SdlAudio::State::Effect(const std::string& path) {
    auto it = effects.find(path);
    if (it != effects.end()) return it->second;
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (chunk) effects.emplace(path, chunk);
    return chunk;
}

double SdlAudio::State::EffectMs(const Mix_Chunk* chunk) const {
    const int bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return bytesPerFrame > 0 ? double(chunk->alen) / bytesPerFrame * 1000.0 / rate : 0;
}

SdlAudio::SdlAudio() : state_(new State) {}

SdlAudio::~SdlAudio() {
    Shutdown();
    delete state_;
}

bool SdlAudio::Open() {
    State& s = *state_;
    if (s.attempted) return s.open;
    s.attempted = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.open = true;
    Mix_QuerySpec(&s.rate, &s.format, &s.channels);
    Mix_AllocateChannels(1);

    // Opening the mixer sets the system's General MIDI soundfont; SDL_SOUNDFONTS is only
    // listened to when passed on.
    const char* userFonts = std::getenv("SDL_SOUNDFONTS");
    if (userFonts && *userFonts) Mix_SetSoundFonts(userFonts);
    std::vector<std::string> fonts;
    Mix_EachSoundFont(CollectSoundFont, &fonts);
    s.synth.Start(s.rate, fonts);
    Mix_HookMusic(State::MixMusic, &s);
    return true;
}

void SdlAudio::Shutdown() {
    State& s = *state_;
    if (s.open) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : s.effects) Mix_FreeChunk(chunk);
        s.effects.clear();
        Mix_CloseAudio();
        Mix_SetSoundFonts(nullptr);  // the next open finds the system's soundfont again
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.synth.Shutdown();
    s.musicOpen = s.started = false;
    s.tune.clear();
    s.open = s.attempted = false;
}

bool SdlAudio::IsOpen() const { return state_->open; }

void SdlAudio::MusicStop() {
    State& s = *state_;
    if (!s.started) return;
    std::lock_guard<std::mutex> guard(s.lock);
    s.synth.Stop();
    s.started = false;
}

void SdlAudio::MusicClose() {
    State& s = *state_;
    MusicStop();
    s.musicOpen = false;
    s.tune.clear();
}

bool SdlAudio::MusicOpen(const std::string& path) {
    State& s = *state_;
    MusicClose();
    if (!s.open || !s.synth.WaitReady()) return false;
    // The path goes to the file system as it is: a folder with blanks in its name is fine.
    if (!LoadMidiFile(path, s.tune, s.tuneMs)) {
        s.tune.clear();
        return false;
    }
    s.musicOpen = true;
    return true;
}

void SdlAudio::MusicPlayFromStart() {
    State& s = *state_;
    if (!s.musicOpen) return;
    std::lock_guard<std::mutex> guard(s.lock);
    s.started = s.synth.Play(s.tune);
    s.startedAt = NowMs();
}

int SdlAudio::MusicMode(std::string& mode) {
    State& s = *state_;
    if (!s.musicOpen) return kInvalidDeviceName;
    if (s.started && (NowMs() - s.startedAt >= s.tuneMs || s.synth.Finished())) {
        // Its time is up: silence whatever the synthesiser still holds (a note left
        // hanging by the file would otherwise ring on) and report the end.
        MusicStop();
    }
    mode = s.started ? "playing" : "stopped";
    return 0;
}

void SdlAudio::WavePlay(const std::string& path, int16_t mode) {
    State& s = *state_;
    if (!s.open) return;
    // One effect at a time: a new one cuts off the one before, even one that fails.
    Mix_HaltChannel(kEffectChannel);
    Mix_Chunk* chunk = s.Effect(path);
    if (!chunk || Mix_PlayChannel(kEffectChannel, chunk, mode == 0 ? -1 : 0) < 0) return;
    if (mode >= 0) return;
    // Played to its end before returning; a stalled device cannot hold the game for long.
    const double giveUpAt = NowMs() + s.EffectMs(chunk) + 1000;
    while (Mix_Playing(kEffectChannel) && NowMs() < giveUpAt) SDL_Delay(2);
}

}  // namespace M_Function
