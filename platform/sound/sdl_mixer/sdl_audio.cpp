// The sound layer on SDL2_mixer. The mixer owns the device and the effect channel. A tune
// plays from the Ogg Vorbis render beside its MIDI file, built with the soundfont the tunes
// are written for, so it sounds the same on every machine and costs a decoder's time. A
// MIDI file without a render, or any tune when the player names soundfonts in
// SDL_SOUNDFONTS, is synthesised live by our own stream (MidiSynth) hooked into the mixer:
// the mixer's MIDI decoder reloads the whole soundfont for every piece, resumes a stopped
// piece where it stopped and reports a piece's end seconds late. Either way the end is
// judged by the MIDI file's length.
//
// Locking: the synthesiser is shared with the audio thread under `lock`. The audio
// callback only ever tries the lock (a busy lock costs one buffer of music, never a wait),
// and nothing waits for the soundfont loader while holding it.
#include "platform/sound/sdl_mixer/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/files/files.h"
#include "platform/sdl/base/sdl_clock.h"
#include "platform/sound/effect_check.h"
#include "platform/sound/synth/midi_length.h"
#include "platform/sound/synth/midi_synth.h"
#include "platform/sound/tune_rules.h"

namespace sound {
namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 512;  // about 12 ms: a new tune is heard within one buffer
constexpr int kEffectChannel = 0;
// The live synthesiser's limiter: the most it lets through, and how fast it lets go.
constexpr float kLimit = 0.9f;
constexpr double kLimiterReleaseSeconds = 0.15;

#if defined(__linux__)
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card ALSA's library writes eight lines of its own errors while SDL looks
// for a device; the one line we print says what the player needs (behaviour.md
// [quiet-card]). Its handler is set in the library SDL itself loads later, the same copy.
// SDL still picks the driver as the player's system sets it up.
void QuietAlsa() {
#if defined(__linux__)
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept open for the run
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
#endif
}

int SDLCALL CollectSoundFont(const char* path, void* list) {
    static_cast<std::vector<std::string>*>(list)->push_back(path);
    return 1;
}

// The player's soundfonts (SDL_SOUNDFONTS, separated by ':' or ';'), or none.
std::vector<std::string> NamedSoundFonts() {
    std::vector<std::string> fonts;
    const char* named = std::getenv("SDL_SOUNDFONTS");
    if (!named) return fonts;
    std::string list = named;
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find_first_of(":;", at), list.size());
        if (end > at) fonts.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return fonts;
}

// A deliberate choice, never whichever soundfont package happens to be the default: the
// player's, else the one the tunes are written for, else the system's General MIDI set.
std::vector<std::string> ChooseSoundFonts() {
    std::vector<std::string> fonts = NamedSoundFonts();
    if (!fonts.empty()) return fonts;
    if (files::IsRegularFile(sound::kTunesSoundFont)) return {sound::kTunesSoundFont};
    Mix_EachSoundFont(CollectSoundFont, &fonts);
    return fonts;
}

// Holds peaks under kLimit: the gain drops at once to what a peak needs and comes back
// smoothly, so a soundfont louder than ours is turned down instead of clipped.
class Limiter {
public:
    void SetRate(int rate) { release_ = float(1.0 - std::exp(-1.0 / (kLimiterReleaseSeconds * rate))); }
    void Apply(float& l, float& r) {
        const float peak = std::max(std::abs(l), std::abs(r));
        const float needed = peak > kLimit ? kLimit / peak : 1.0f;
        gain_ = std::min(needed, gain_ + (1.0f - gain_) * release_);
        l *= gain_;
        r *= gain_;
    }

private:
    float gain_ = 1.0f;
    float release_ = 0.0f;
};

}  // namespace

struct SdlAudio::State {
    bool attempted = false;
    bool usable = false;      // the device opened once: sound is on for this run
    bool deviceOpen = false;  // open right now
    int rate = kRate;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    double quietSince = -1;
    std::atomic<bool> muted{false};

    // The live stream: the synth is shared with the audio thread under the lock.
    std::mutex lock;
    sound::MidiSynth synth;
    bool synthStarted = false;
    bool hooked = false;
    Limiter limiter;
    float block[2 * kBufferFrames] = {};

    // The music device: one piece open at a time.
    bool musicOpen = false;
    bool started = false;
    Mix_Music* render = nullptr;  // the piece's render, or null: it is synthesised live
    std::string renderPath;
    std::vector<uint8_t> tune;
    double tuneMs = 0;
    double startedAt = 0;

    // Effects and renders never change on disk, so each is opened once.
    std::unordered_map<std::string, Mix_Chunk*> effects;
    std::unordered_map<std::string, Mix_Music*> renders;
    std::unordered_set<std::string> refused;  // effects that failed the check, told once

    static void SDLCALL MixMusic(void* self, Uint8* stream, int len);
    bool OpenDevice();
    void CloseDevice();
    void ApplyVolume();
    bool EnsureDevice();
    bool StartSynth();
    void Hook(bool live);
    Mix_Chunk* Effect(const std::string& path);
    Mix_Music* Render(const std::string& path);
    void FreeDecoded();
    double EffectMs(const Mix_Chunk* chunk) const;
};

// The mixer has cleared the stream to silence before calling; effects are added after.
void SDLCALL SdlAudio::State::MixMusic(void* self, Uint8* stream, int len) {
    State& s = *static_cast<State*>(self);
    if (s.format != AUDIO_S16SYS || s.channels < 1) return;
    std::unique_lock<std::mutex> guard(s.lock, std::try_to_lock);
    if (!guard.owns_lock()) return;
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = len / int(sizeof(Sint16) * s.channels);
    auto sample = [](float v) { return Sint16(std::lround(v * 32767.0f)); };
    while (frames > 0) {
        const int n = std::min(frames, kBufferFrames);
        s.synth.Render(s.block, n);
        for (int i = 0; i < n; ++i) {
            float l = s.block[2 * i], r = s.block[2 * i + 1];
            s.limiter.Apply(l, r);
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
    // The synthesiser plays on while muted, so the tune comes back in time.
    if (s.muted) std::memset(stream, 0, size_t(len));
}

bool SdlAudio::State::OpenDevice() {
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        std::fprintf(stderr, "zandorax: playing without sound: %s\n", Mix_GetError());
        return false;
    }
    int newRate = 0, newChannels = 0;
    Uint16 newFormat = 0;
    if (Mix_QuerySpec(&newRate, &newFormat, &newChannels) == 0 || newRate <= 0 || newChannels < 1) {
        std::fprintf(stderr, "zandorax: playing without sound: %s\n", Mix_GetError());
        Mix_CloseAudio();
        return false;
    }
    if (newRate != rate || newFormat != format || newChannels != channels) {
        // Decoded effects and opened renders are set up for the old device's format.
        FreeDecoded();
        if (render) render = Render(renderPath);
    }
    rate = newRate;
    format = newFormat;
    channels = newChannels;
    limiter.SetRate(rate);
    // Without the effect channel the effects are silent; the music is not affected.
    Mix_AllocateChannels(1);
    ApplyVolume();
    deviceOpen = true;
    quietSince = -1;
    return true;
}

void SdlAudio::State::ApplyVolume() {
    Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::State::CloseDevice() {
    if (!deviceOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    deviceOpen = false;
}

bool SdlAudio::State::EnsureDevice() {
    if (!usable) return false;
    if (deviceOpen) return true;
    // A device that went away gives silence for the rest of the run.
    usable = OpenDevice();
    return usable;
}

bool SdlAudio::State::StartSynth() {
    if (!synthStarted) {
        synthStarted = true;
        synth.Start(rate, ChooseSoundFonts());
    }
    // Waiting here, on the game's thread, without the lock: the callback plays on.
    return synth.WaitReady();
}

// The live stream runs only while a live piece is open; a render plays as mixer music.
void SdlAudio::State::Hook(bool live) {
    if (live == hooked) return;
    Mix_HookMusic(live ? &State::MixMusic : nullptr, live ? this : nullptr);
    hooked = live;
}

Mix_Music* SdlAudio::State::Render(const std::string& path) {
    auto it = renders.find(path);
    if (it != renders.end()) return it->second;
    Mix_Music* music = files::IsRegularFile(path) ? Mix_LoadMUS(path.c_str()) : nullptr;
    if (music) renders.emplace(path, music);
    return music;
}

void SdlAudio::State::FreeDecoded() {
    for (auto& [path, chunk] : effects) Mix_FreeChunk(chunk);
    effects.clear();
    for (auto& [path, music] : renders) Mix_FreeMusic(music);
    renders.clear();
}

Mix_Chunk* SdlAudio::State::Effect(const std::string& path) {
    auto it = effects.find(path);
    if (it != effects.end()) return it->second;
    if (path.empty() || refused.count(path)) return nullptr;
    // The mixer would decode anything it recognises whole, a MIDI file of an hour included:
    // only the bytes the check passed reach it (behaviour.md [effect-files]).
    std::vector<uint8_t> bytes;
    std::string error;
    double seconds = 0;
    Mix_Chunk* chunk = nullptr;
    if (files::ReadDataFile(path, sound::kMaxEffectBytes, bytes, error) && sound::CheckEffect(bytes, seconds, error)) {
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk) error = Mix_GetError();
    }
    if (chunk) {
        effects.emplace(path, chunk);
    } else {
        refused.insert(path);  // one line for each file, however often the game plays it
        std::fprintf(stderr, "zandorax: the effect %s stays silent: %s\n", path.c_str(), error.c_str());
    }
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
    if (s.attempted) return s.usable;
    s.attempted = true;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "zandorax: playing without sound: %s\n", SDL_GetError());
        return false;
    }
    s.usable = s.OpenDevice();
    if (!s.usable) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The player asked for live synthesis: load the soundfonts while the title shows.
    if (!NamedSoundFonts().empty()) {
        s.synthStarted = true;
        s.synth.Start(s.rate, ChooseSoundFonts());
    }
    return true;
}

void SdlAudio::Shutdown() {
    State& s = *state_;
    MusicClose();
    if (s.attempted && (s.usable || s.deviceOpen)) {
        s.Hook(false);
        s.CloseDevice();
        s.FreeDecoded();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.synth.Shutdown();
    s.synthStarted = false;
    s.hooked = false;
    s.deviceOpen = s.usable = s.attempted = false;
}

bool SdlAudio::IsOpen() const { return state_->usable; }
bool SdlAudio::DeviceOpen() const { return state_->deviceOpen; }
bool SdlAudio::MusicFromRender() const { return state_->musicOpen && state_->render; }

void SdlAudio::MusicStop() {
    State& s = *state_;
    if (!s.started) return;
    if (s.render) {
        Mix_HaltMusic();
    } else {
        std::lock_guard<std::mutex> guard(s.lock);
        s.synth.Stop();
    }
    s.started = false;
}

void SdlAudio::MusicClose() {
    State& s = *state_;
    MusicStop();
    s.render = nullptr;
    s.musicOpen = false;
    s.tune.clear();
}

bool SdlAudio::MusicOpen(const std::string& path) {
    State& s = *state_;
    MusicClose();
    if (!s.EnsureDevice()) return false;
    // The path goes to the file system as it is: a folder with blanks in its name is fine.
    // The MIDI file sets the piece's length even when its render plays.
    // Read through the host's file access, which takes any folder's name on every system.
    std::string error;
    // Ours are under 20 KB; a larger file would be held whole, and parsed again by the
    // synthesiser, for as long as it is open (behaviour.md [music-files]).
    constexpr size_t kLargestTune = 512u << 10;
    const std::optional<double> length = files::ReadDataFile(path, kLargestTune, s.tune, error)
                                             ? sound::MidiLengthMs(s.tune.data(), s.tune.size())
                                             : std::nullopt;
    if (!length) {
        s.tune.clear();
        return false;
    }
    s.tuneMs = *length;
    const bool named = !NamedSoundFonts().empty();
    if (!named || !s.StartSynth()) {
        s.renderPath = sound::RenderPathOf(path);
        s.render = s.Render(s.renderPath);
        if (s.render) {
            s.Hook(false);
            s.musicOpen = true;
            return true;
        }
    }
    if (!s.StartSynth()) {
        s.tune.clear();
        return false;
    }
    s.Hook(true);
    {
        // Reads the piece's instruments; the callback skips the music meanwhile, and
        // nothing sounds now anyway (the open follows a stop).
        std::lock_guard<std::mutex> guard(s.lock);
        s.synth.Prepare(s.tune);
    }
    s.musicOpen = true;
    return true;
}

void SdlAudio::MusicPlayFromStart() {
    State& s = *state_;
    if (!s.musicOpen || !s.EnsureDevice()) return;
    if (s.render) {
        s.started = Mix_PlayMusic(s.render, 0) == 0;
    } else {
        std::lock_guard<std::mutex> guard(s.lock);
        s.started = s.synth.Play(s.tune);
    }
    s.startedAt = sdl::SdlClockMs();
}

int SdlAudio::MusicMode(std::string& mode) {
    State& s = *state_;
    if (!s.musicOpen) return sound::kNothingOpen;
    if (s.started) {
        // A render is as long as its piece, and the mixer reads it ahead of what is heard:
        // its time alone tells.
        bool ended = sdl::SdlClockMs() - s.startedAt >= s.tuneMs;
        if (!ended && !s.render) {
            std::lock_guard<std::mutex> guard(s.lock);
            ended = s.synth.Finished();
        }
        // Its time is up: silence whatever the synthesiser still holds (a note left
        // hanging by the file would otherwise ring on) and report the end.
        if (ended) MusicStop();
    }
    mode = s.started ? "playing" : "stopped";
    return 0;
}

void SdlAudio::WavePlay(const std::string& path, int16_t mode) {
    State& s = *state_;
    if (!s.EnsureDevice()) return;
    // One effect at a time: a new one cuts off the one before, even one that fails.
    Mix_HaltChannel(kEffectChannel);
    Mix_Chunk* chunk = s.Effect(path);
    if (!chunk || Mix_PlayChannel(kEffectChannel, chunk, mode == 0 ? -1 : 0) < 0) return;
    if (mode >= 0) return;
    // Played to its end before returning; a stalled device cannot hold the game for long.
    const double giveUpAt = sdl::SdlClockMs() + s.EffectMs(chunk) + 1000;
    while (Mix_Playing(kEffectChannel) && sdl::SdlClockMs() < giveUpAt) SDL_Delay(2);
}

void SdlAudio::SetMuted(bool muted) {
    State& s = *state_;
    s.muted = muted;
    if (s.deviceOpen) s.ApplyVolume();
}

void SdlAudio::Service() { CloseIfQuietFor(kQuietCloseMs); }

bool SdlAudio::CloseIfQuietFor(double ms) {
    State& s = *state_;
    if (!s.deviceOpen) return false;
    // A stopped piece stays open and stays quiet; the synthesiser's release tail after a
    // stop is short of the quiet time.
    const bool music = s.started && (s.render ? Mix_PlayingMusic() != 0 : true);
    if (music || Mix_Playing(-1) > 0) {
        s.quietSince = -1;
        return false;
    }
    const double now = sdl::SdlClockMs();
    if (s.quietSince < 0) s.quietSince = now;
    if (now - s.quietSince < ms) return false;
    s.CloseDevice();
    return true;
}

}  // namespace sound
