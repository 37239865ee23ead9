// One FluidSynth synthesiser, loaded once for the whole run, whose sound the mixer plays.
#include "platform/sound/synth/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/sound/synth/midi_length.h"

namespace sound {
namespace {

// The game writes no log: the synthesiser's complaints about a file stay unsaid.
void SilenceFluidLog() {
    static const bool silenced = [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)silenced;
}

// FluidSynth sets up its shared tables (the default modulators among them) inside the
// first new_fluid_synth of a process, unguarded: a synthesiser made at the same time on
// another thread may copy them half set and play wrong levels or noise for its whole life.
// Making them one at a time lets the first finish before the next begins.
std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}

// The level our tunes are written for with their soundfont.
constexpr float kGain = 1.2f;
// Reverb rings on after the last voice; rendering stops this long after that.
constexpr int kTailSeconds = 3;

}  // namespace

struct MidiSynth::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::thread loader;
    std::atomic<bool> loaded{false};
    bool usable = false;  // written by the loader before loaded turns true
    std::vector<int> fonts;  // ids of the loaded soundfonts, written by the loader too
    std::vector<std::pair<int, int>> pinned;
    int sampleRate = 44100;
    int interpolation = 4;
    int64_t quietFrames = 0;

    void Unpin() {
        for (const auto& [bank, program] : pinned) {
            for (int id : fonts) fluid_synth_unpin_preset(synth, id, bank, program);
        }
        pinned.clear();
    }
};

MidiSynth::MidiSynth() : impl_(std::make_unique<Impl>()) {}
MidiSynth::~MidiSynth() { Shutdown(); }

bool MidiSynth::Start(int sampleRate, const std::vector<std::string>& soundFonts, const SynthQuality& quality) {
    Shutdown();
    Impl& m = *impl_;
    SilenceFluidLog();
    m.sampleRate = sampleRate;
    std::lock_guard<std::mutex> creating(CreationLock());
    m.settings = new_fluid_settings();
    if (!m.settings) return false;
    fluid_settings_setnum(m.settings, "synth.sample-rate", sampleRate);
    // Timed by the samples rendered, so the piece keeps step with what is heard.
    fluid_settings_setstr(m.settings, "player.timing-source", "sample");
    // A large General MIDI soundfont holds well over 100 MB of samples of which a piece
    // uses a few instruments: read only those (Prepare), not the whole file.
    fluid_settings_setint(m.settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(m.settings, "synth.reverb.active", quality.reverb);
    fluid_settings_setint(m.settings, "synth.chorus.active", quality.chorus);
    m.synth = new_fluid_synth(m.settings);
    if (!m.synth) return false;
    fluid_synth_set_gain(m.synth, kGain);
    m.interpolation = quality.interpolation;
    m.loader = std::thread([&m, soundFonts] {
        for (const std::string& path : soundFonts) {
            const int id = fluid_synth_sfload(m.synth, path.c_str(), 1);
            if (id != FLUID_FAILED) m.fonts.push_back(id);
        }
        m.usable = !m.fonts.empty();
        m.loaded.store(true, std::memory_order_release);
    });
    return true;
}

bool MidiSynth::WaitReady() {
    Impl& m = *impl_;
    if (m.loader.joinable()) m.loader.join();
    return Ready();
}

bool MidiSynth::Ready() const {
    const Impl& m = *impl_;
    return m.synth && m.loaded.load(std::memory_order_acquire) && m.usable;
}

void MidiSynth::Shutdown() {
    Impl& m = *impl_;
    if (m.loader.joinable()) m.loader.join();
    if (m.player) delete_fluid_player(m.player);
    if (m.synth) delete_fluid_synth(m.synth);
    if (m.settings) delete_fluid_settings(m.settings);
    m.player = nullptr;
    m.synth = nullptr;
    m.settings = nullptr;
    m.loaded.store(false);
    m.usable = false;
    m.fonts.clear();
    m.pinned.clear();
}

bool MidiSynth::Prepare(const std::vector<uint8_t>& smf) {
    Impl& m = *impl_;
    if (!Ready()) return false;
    m.Unpin();
    // Pinned samples stay in memory, so the program changes of the piece, which run
    // inside Render, find them there. A preset no soundfont has is simply skipped.
    for (const auto& [bank, program] : MidiPresets(smf.data(), smf.size())) {
        for (int id : m.fonts) {
            if (fluid_synth_pin_preset(m.synth, id, bank, program) == FLUID_OK) {
                m.pinned.emplace_back(bank, program);
                break;
            }
        }
    }
    return true;
}

bool MidiSynth::Play(const std::vector<uint8_t>& smf) {
    Impl& m = *impl_;
    if (!Ready() || smf.empty()) return false;
    Stop();
    // A fresh start: instruments, controllers and any ringing notes of the last piece go.
    fluid_synth_system_reset(m.synth);
    // The reset gives every channel FluidSynth's default interpolation again.
    fluid_synth_set_interp_method(m.synth, -1, m.interpolation);
    m.player = new_fluid_player(m.synth);
    if (!m.player) return false;
    if (fluid_player_add_mem(m.player, smf.data(), smf.size()) != FLUID_OK ||
        fluid_player_play(m.player) != FLUID_OK) {
        delete_fluid_player(m.player);
        m.player = nullptr;
        return false;
    }
    m.quietFrames = 0;
    return true;
}

void MidiSynth::Stop() {
    Impl& m = *impl_;
    if (!m.player) return;
    fluid_player_stop(m.player);
    delete_fluid_player(m.player);
    m.player = nullptr;
    // Lift the sustain pedal too, or held notes would ring on without end.
    for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(m.synth, channel, 64, 0);
    fluid_synth_all_notes_off(m.synth, -1);
}

bool MidiSynth::Finished() const {
    const Impl& m = *impl_;
    return !m.player || fluid_player_get_status(m.player) == FLUID_PLAYER_DONE;
}

void MidiSynth::Render(float* stereo, int frames) {
    Impl& m = *impl_;
    const bool ready = Ready();
    if (ready && !m.player && fluid_synth_get_active_voice_count(m.synth) == 0) {
        m.quietFrames += frames;
    }
    if (!ready || m.quietFrames > int64_t(kTailSeconds) * m.sampleRate) {
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return;
    }
    fluid_synth_write_float(m.synth, frames, stereo, 0, 2, stereo, 1, 2);
}

}  // namespace sound
