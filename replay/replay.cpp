// Recording and playing back a game through its input source.
#include "replay/replay.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "flow/flow.h"
#include "platform/files/files.h"
#include "platform/host.h"
#include "replay/printable.h"
#include "rules/world_state.h"

namespace Replay {

namespace {

// The session Attach installed, or null; ObserveFrame reaches it through here because the frame
// observer is a plain function pointer.
Session* gSession = nullptr;

void ObserveFrame() {
    if (gSession) gSession->OnFrame();
}

// Fills the four places from the right, one nibble per step: 0x0a2b gives "0a2b", so leading zeros
// are kept.
std::string Hex4(uint16_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, value = uint16_t(value >> 4)) s[size_t(i)] = kDigits[value & 15];
    return s;
}

}  // namespace

// Folds the 32-bit world hash into 16 bits by XORing its high half into its low half: 0x12345678
// gives 0x5678 ^ 0x1234 = 0x444c. Recorder and Player both use it, so recorded and replayed hashes
// compare.
uint16_t FrameHash() {
    const uint32_t h = Module1::WorldHash();
    return uint16_t(h ^ (h >> 16));
}

// gSession is set before the observer goes in, so the first frame already finds it; nullptr clears
// the session, the input source and the observer together.
void Attach(Session* session) {
    gSession = session;
    M_Function::UseInputSource(session);
    Module1::SetFrameObserver(session ? &ObserveFrame : nullptr);
}

// On failure path_ stays empty, so Finish later writes nothing. The version text is stored so a
// reader can refuse another version's recordings.
bool Recorder::Open(const std::string& path, std::string& error) {
    std::string why;
    if (!file_.Open(path, why)) {
        error = "cannot write the replay '" + Printable(path, 200) + "': " + why;
        return false;
    }
    path_ = path;
    data_.game = Module1::kVersionText;
    return true;
}

// Kept so Player::Seed returns the same value on playback.
uint64_t Recorder::Seed() {
    data_.seed = M_Function::TheHost().ClockSeed();
    return data_.seed;
}

// The host's answer goes back unchanged, but only whether it was nonzero is recorded, as one more
// poll in that key's runs.
int16_t Recorder::KeyState(int vk) {
    const int16_t state = M_Function::TheHost().KeyState(vk);
    AppendRun(data_.keys[vk], state != 0);
    return state;
}

// Kept in the order asked; Player hands them back in that order and ignores the prompt.
std::string Recorder::Answer(const std::string& prompt, const std::string& title,
                             const std::string& defaultAnswer) {
    data_.answers.push_back(M_Function::TheHost().InputBox(prompt, title, defaultAnswer));
    return data_.answers.back();
}

void Recorder::OnFrame() { data_.hashes.push_back(FrameHash()); }

// Writes at most once, whatever the ending; a failed commit goes to the host's Fatal.
void Recorder::Finish(Ending) {
    if (finished_ || path_.empty()) return;
    finished_ = true;
    std::string why;
    if (!file_.Commit(Serialise(data_), why))
        M_Function::TheHost().Fatal("cannot write the replay '" + Printable(path_, 200) + "': " + why);
}

Player::Player(ReplayData data, bool live, std::ostream& out, std::ostream& err)
    : data_(std::move(data)), live_(live), out_(out), err_(err) {}

bool Player::SetSpeed(int speed) {
    for (size_t i = 0; i < std::size(kSpeeds); ++i) {
        if (kSpeeds[i] != speed) continue;
        speed_ = i;
        return true;
    }
    return false;
}

// Used-up runs, including zero runs, are skipped first. With runs {0,3,2}: run 0 is passed at
// once, three polls answer down (odd run), two answer up, and a sixth reaches the end and calls
// RanOut, which does not return, so runs is valid below.
int16_t Player::KeyState(int vk) {
    const auto runs = data_.keys.find(vk);
    if (runs == data_.keys.end()) RanOut();
    Stream& s = streams_[vk];
    while (s.run < runs->second.size() && s.used == runs->second[s.run]) {
        ++s.run;
        s.used = 0;
    }
    if (s.run == runs->second.size()) RanOut();
    // Answers the frames played so far cannot have asked for: a made-up file, which could
    // keep the game on its title for days.
    if (++s.polls > MostPolls(uint64_t(frames_))) {
        err_ << "the replay is damaged: key " << vk << " is polled more often than " << frames_
             << " frames and the screens between them can poll it\n";
        Stop(kReplayUnusable, "REPLAY UNUSABLE");
    }
    ++s.used;
    const bool down = s.run % 2 == 1;
    // A key's first poll never counts as a change; only a later answer that differs from that
    // key's previous one does.
    changed_ = changed_ || (s.polled && down != s.down);
    s.polled = true;
    s.down = down;
    polled_ = true;
    // Any nonzero state reads as down; this one has only the top bit set.
    return down ? int16_t(-32768) : int16_t(0);
}

std::string Player::Answer(const std::string&, const std::string&, const std::string&) {
    if (nextAnswer_ == data_.answers.size()) RanOut();
    return data_.answers[nextAnswer_++];
}

void Player::ShowSpeed() {
    M_Function::TheHost().SetCaptionNote("REPLAY " + std::to_string(Speed()) + "x");
    captionShown_ = true;
}

// When live, past kIdleMs the wait is skipped; otherwise it is divided by the speed but kept at
// least 1 ms: 40 ms at 4x gives 10, 3 ms at 8x gives 1. Without a window the wait is returned
// unchanged.
int32_t Player::WaitTime(int32_t ms) {
    // Idle: a screen that keeps polling keys that never change, such as a prompt left
    // alone. Scripted screens poll nothing and keep their pace.
    idleMs_ = polled_ && !changed_ ? idleMs_ + ms : 0;
    polled_ = changed_ = false;
    if (!live_) return ms;
    Watch();
    if (idleMs_ > kIdleMs) return 0;
    return std::max(1, ms / Speed());
}

// Tab steps the speed only on the poll where it goes down, so holding it steps once; the index
// wraps from 8x back to 1x.
void Player::Watch() {
    if (!captionShown_) ShowSpeed();
    M_Function::Host& host = M_Function::TheHost();
    if (host.KeyState(M_Function::VK_ESCAPE)) Stopped();
    const bool tab = host.KeyState(M_Function::VK_TAB) != 0;
    if (tab && !tabWasDown_) {
        speed_ = (speed_ + 1) % std::size(kSpeeds);
        ShowSpeed();
    }
    tabWasDown_ = tab;
}

// A closed window counts as a stop; any other ending is judged like input running out, by whether
// every recorded frame was played.
void Player::Finish(Ending why) {
    if (why == Ending::Failure) return;  // the host reports it
    if (why == Ending::WindowClosed) Stopped();
    RanOut();
}

// frames_ counts from 1, so frame n's hash is at index n - 1; Stop does not return, so a frame
// past the recording never reaches that index.
void Player::OnFrame() {
    using namespace Module1;
    ++frames_;
    idleMs_ = 0;
    if (size_t(frames_) > data_.hashes.size()) {
        err_ << "replay differs: it plays on past the recording's last frame, " << data_.hashes.size() << "\n";
        Stop(kReplayDiffers, "REPLAY DIFFERS");
    }
    const uint16_t recorded = data_.hashes[size_t(frames_) - 1];
    const uint16_t now = FrameHash();
    if (now == recorded) return;
    err_ << "replay differs at frame " << frames_ << " (area " << AreaNo << ", trial " << TrialCount
         << "): recorded hash " << Hex4(recorded) << ", replayed " << Hex4(now) << "\n";
    Stop(kReplayDiffers, "REPLAY DIFFERS");
}

// Only exactly the recorded number of frames matches; any other count means the game went another
// way.
void Player::RanOut() {
    using namespace Module1;
    if (size_t(frames_) != data_.hashes.size()) {
        err_ << "replay differs: its input ran out after " << frames_ << " frames; the recording has "
             << data_.hashes.size() << "\n";
        Stop(kReplayDiffers, "REPLAY DIFFERS");
    }
    out_ << "replay matches: " << frames_ << " frames; at the end area " << AreaNo << ", trial " << TrialCount
         << ", state " << PlayState << ", guardian hp " << GuardianHP << ", countdown " << FireCountdown
         << ", ship " << ActorX[0] << "," << ActorY[0] << ", guardian " << ActorX[1] << "," << ActorY[1]
         << ", hash " << Hex4(FrameHash()) << "\n";
    Stop(kReplayMatches, "REPLAY MATCHES");
}

void Player::Stopped() {
    // Every frame so far was checked as it was played.
    out_ << "replay stopped at frame " << frames_ << " of " << data_.hashes.size() << "; it matched until then\n";
    Stop(kReplayMatches, "");
}

// Both streams are flushed before the host ends the program, so every message is out first.
void Player::Stop(int status, const std::string& verdict) {
    out_.flush();
    err_.flush();
    // The game's music goes off as at any end of the program.
    M_Function::PlayMidi("");
    M_Function::Host& host = M_Function::TheHost();
    // A replay that ran to its end says so in the window before it closes; one the player
    // stopped closes at once.
    if (live_ && !verdict.empty()) {
        host.SetCaptionNote(verdict);
        host.HoldNote(verdict, kVerdictMs);
    }
    host.EndProgram(status);
    std::abort();  // not reached: every host ends the program or throws
}

}  // namespace Replay
