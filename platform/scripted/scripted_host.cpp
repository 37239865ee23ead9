// The scripted host: the game on a virtual clock, for tests and the simulator.
#include "platform/scripted/scripted_host.h"

#include <algorithm>
#include <cmath>

#include "platform/m_function.h"

namespace scripted {

ScriptedHost::ScriptedHost() = default;

// Each entry is stamped with the virtual clock's current time.
void ScriptedHost::Log(const std::string& what) { log.push_back({now_, what}); }

std::vector<ScriptedHost::LogEntry> ScriptedHost::LogWith(const std::string& prefix) const {
    std::vector<LogEntry> out;
    for (const auto& e : log) {
        // An empty prefix matches every entry, and an entry shorter than the prefix matches none.
        if (e.what.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    }
    return out;
}

void ScriptedHost::ScheduleKey(double t, int vk, bool down) {
    Scheduled s{t, vk, down};
    // upper_bound places the new entry after any entry with the same time. Two keys both scheduled
    // at 100 therefore apply in the order they were scheduled.
    auto at = std::upper_bound(schedule_.begin(), schedule_.end(), s,
                               [](const Scheduled& a, const Scheduled& b) { return a.t < b.t; });
    schedule_.insert(at, s);
}

// The close and focus changes share the key queue, marked by vk -1 and -2.
void ScriptedHost::ScheduleClose(double t) { ScheduleKey(t, -1, true); }

void ScriptedHost::ScheduleFocus(double t, bool focused) { ScheduleKey(t, -2, focused); }

// Scripted keys always count as the left-hand key of a pair.
void ScriptedHost::SetKey(int vk, bool down) { keys_.Change(vk, down, input::KeySide::Left, now_); }

void ScriptedHost::QueueAnswer(const std::string& answer) { answers_.push_back(answer); }

void ScriptedHost::SetMissingFile(const std::string& fileName) { missing_.insert(fileName); }

void ScriptedHost::ApplyScheduled(bool includeClose) {
    size_t i = 0;
    // After an erase, the next entry shifts into slot i, so i advances only past a close that is
    // held back. Due keys behind that close still apply.
    while (i < schedule_.size() && schedule_[i].t <= now_) {
        const Scheduled s = schedule_[i];
        if (s.vk == -1) {
            if (!includeClose) {
                ++i;
                continue;
            }
            closePending_ = true;
        } else if (s.vk == -2) {
            keys_.SetFocus(s.down);
        } else {
            SetKey(s.vk, s.down);
        }
        schedule_.erase(schedule_.begin() + long(i));
    }
}

double ScriptedHost::NextScheduled() const {
    // 1e18 stands for nothing scheduled, so the min in WaitMs falls to the deadline or the tick.
    return schedule_.empty() ? 1e18 : schedule_.front().t;
}

void ScriptedHost::PumpEvents() {
    ApplyScheduled(true);
    // The flag is cleared before RunUnload, so a pump made from inside the unload handler does not
    // run it a second time.
    if (closePending_) {
        closePending_ = false;
        Log("unload");
        RunUnload();
    }
    RunDueTimer();
}

void ScriptedHost::WaitMs(int32_t ms) {
    // beforeWait runs before the clock moves, so keys a bot sets count from the wait's start.
    if (beforeWait) beforeWait(*this);
    const double deadline = now_ + ms;
    PumpEvents();
    // Jump from one scheduled thing to the next: keys, the close, timer ticks.
    while (now_ < deadline) {
        double next = std::min(deadline, NextScheduled());
        const double tick = now_ + MsUntilTick();
        next = std::min(next, tick);
        now_ = std::max(now_, next);
        PumpEvents();
    }
}

void ScriptedHost::AwaitKeyChange(int32_t ms, bool handleEvents) {
    // Wakes at the next scripted key change, or the close and timer ticks when they are
    // handled here, or after ms.
    double until = now_ + ms;
    // The schedule is sorted, so the first entry that qualifies is the earliest. Without event
    // handling, close and focus entries are passed over, and only a key change wakes the wait.
    for (const Scheduled& s : schedule_) {
        if (s.vk >= 0 || handleEvents) {
            until = std::min(until, s.t);
            break;
        }
    }
    if (handleEvents) until = std::min(until, now_ + MsUntilTick());
    now_ = std::max(now_, until);
    if (handleEvents) {
        PumpEvents();
    } else {
        // Keys and focus changes due by then apply, while a due close stays queued for the next
        // pump.
        ApplyScheduled(false);
    }
}

bool ScriptedHost::HasFocus() {
    // Due entries apply before the answer, so a change scheduled at the current time already
    // counts.
    ApplyScheduled(false);
    return keys_.Focused();
}

int16_t ScriptedHost::KeyState(int vk) {
    ApplyScheduled(false);
    return keys_.Poll(vk, now_);
}

void ScriptedHost::ShowWindow(const std::string& text, int, int) {
    caption = text;
    windowShown = true;
    Log("show " + text);
}

void ScriptedHost::Present(const M_Function::Image&) { ++presents; }

// A file is reported missing by its base name, whatever directory the path names.
bool ScriptedHost::LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) {
    Log("picture " + BaseName(path));
    if (missing_.count(BaseName(path))) {
        error = "file not found";
        return false;
    }
    // A quiet stand-in backdrop of the playfield's size: a dark vertical gradient keyed to
    // the file name.
    constexpr int kWidth = 256, kHeight = 384;
    // The mask keeps each channel at most 0x3F. Adding y/8, at most 47 at row 383, lifts blue to
    // at most 110, so it never carries into green.
    const uint32_t tint = uint32_t(std::hash<std::string>{}(BaseName(path)) & 0x3F3F3F);
    out.width = kWidth;
    out.height = kHeight;
    out.pixels.resize(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) out.pixels[size_t(y) * kWidth + size_t(x)] = tint + uint32_t(y / 8);
    }
    return true;
}

bool ScriptedHost::RasterText(const std::string& text, int points, M_Function::TextMask& out) {
    if (rasteriser_) return rasteriser_->Raster(text, points, out);
    // Without a font only the line advance matters.
    out = M_Function::TextMask{};
    // Points are converted at 96 pixels per 72 points, so 12 points give a line height of 16.
    out.lineHeight = int(std::lround(points * 96.0 / 72.0));
    return false;
}

void ScriptedHost::NoteText(const std::string& surface, int x, int y, uint32_t color, int points,
                            const std::string& text) {
    texts.push_back({now_, surface, x, y, color, points, text});
}

void ScriptedHost::OnTimerChanged(bool enabled) { Log(enabled ? "timer on" : "timer off"); }

std::string ScriptedHost::InputBox(const std::string& prompt, const std::string& title,
                                   const std::string& defaultAnswer) {
    Log("input " + title + ": " + prompt + " [" + defaultAnswer + "]");
    // Pumping first lets a close or timer tick that is already due run before the answer is given.
    PumpEvents();
    // Answers are used in the order they were queued; once the queue is empty, the default is
    // returned.
    if (answers_.empty()) return defaultAnswer;
    std::string answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
}

void ScriptedHost::EndProgram(int status) {
    Log("end " + std::to_string(status));
    // Throwing unwinds the game back to the test that runs it, which catches ProgramEnded or
    // ProgramFailed.
    throw ProgramEnded{status};
}

void ScriptedHost::Fatal(const std::string& message) {
    Log("fatal " + message);
    throw ProgramFailed{message};
}

}  // namespace scripted
