// Writing and reading replay files, strictly: a file that is not exactly what we write is
// refused with a message, never half-read.
#include "replay/replay_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

#include "flow/flow.h"
#include "platform/files/files.h"
#include "replay/printable.h"

namespace Replay {

namespace {

// Limits the reader enforces: answer lines, an answer's decoded bytes, and the frame count, which
// also bounds the polls a key may claim.
constexpr size_t kMaxAnswers = 100000;
constexpr size_t kMaxAnswerBytes = 1024;
constexpr uint64_t kMaxFrames = 20000000;
// How many hashes Serialise writes per line; the reader takes any number per line.
constexpr int kHashesPerLine = 16;

// 32-bit FNV-1a. Bytes::Next runs the same sum as it reads, so the sum at the start of the closing
// line equals this hash of everything Serialise wrote before it.
uint32_t Fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Lowercase, zero-padded to digits places; the buffer holds up to eight digits and the terminator.
std::string Hex(uint32_t value, int digits) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, unsigned(value));
    return buffer;
}

// Keeps printable ASCII other than space and '%' and writes every other byte as %XX, so an answer
// is one word: "a b%" becomes "a%20b%25". An empty answer becomes no word at all.
std::string Encode(const std::string& answer) {
    std::string out;
    for (unsigned char c : answer) {
        if (c > 0x20 && c < 0x7F && c != '%') {
            out += char(c);
        } else {
            out += '%' + Hex(c, 2);
        }
    }
    return out;
}

// True only when the whole non-empty word is a number that fits T; from_chars takes no leading
// spaces or '+'.
template <typename T>
bool Number(std::string_view word, T& out, int base = 10) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out, base);
    return !word.empty() && ec == std::errc() && ptr == end;
}

// Undoes Encode: a '%' needs two hex digits after it, and a raw control or non-ASCII byte is
// refused. The size limit applies to the decoded answer.
bool Decode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            unsigned value = 0;
            if (i + 2 >= text.size() || !Number(text.substr(i + 1, 2), value, 16)) return false;
            out += char(value);
            i += 2;
        } else if (c > 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            return false;
        }
    }
    return out.size() <= kMaxAnswerBytes;
}

}  // namespace

// The most polls a key can answer over the given frames: a fixed number per frame plus those the
// screens between frames may ask.
uint64_t MostPolls(uint64_t frames) { return kPollsPerFrame * frames + kPollsBetweenFrames; }

// Extends the last run when it is of the same kind, else opens one. Starting empty, down, down, up
// gives {0,1}, {0,2}, {0,2,1}. A run at UINT32_MAX is followed by an empty run of the other kind
// so the parity stays right.
void AppendRun(std::vector<uint32_t>& runs, bool down) {
    // Runs alternate "up", "down", "up"...: run k holds "down" answers when k is odd.
    const size_t kind = down ? 1 : 0;
    if (runs.empty()) {
        if (down) runs.push_back(0);
        runs.push_back(1);
        return;
    }
    if ((runs.size() - 1) % 2 == kind) {
        if (runs.back() < UINT32_MAX) {
            ++runs.back();
            return;
        }
        runs.push_back(0);  // a full run: an empty one of the other kind between
    }
    runs.push_back(1);
}

// Lines come in the order ReadBody accepts: header, game, seed, keys by ascending code, answers,
// then frames with only hash lines after it. The closing checksum covers every byte before the end
// line, including its newline.
std::string Serialise(const ReplayData& data) {
    std::ostringstream out;
    out << kFormatName << ' ' << kFormatVersion << '\n';
    out << "game " << data.game << '\n';
    out << "seed " << data.seed << '\n';
    for (const auto& [vk, runs] : data.keys) {
        out << "key " << vk;
        for (uint32_t run : runs) out << ' ' << run;
        out << '\n';
    }
    for (const std::string& answer : data.answers) out << "answer " << Encode(answer) << '\n';
    out << "frames " << data.hashes.size() << '\n';
    for (size_t i = 0; i < data.hashes.size(); i += kHashesPerLine) {
        out << "hash";
        for (size_t k = i; k < data.hashes.size() && k < i + kHashesPerLine; ++k) out << ' ' << Hex(data.hashes[k], 4);
        out << '\n';
    }
    std::string text = out.str();
    text += "end " + Hex(Fnv1a(text), 8) + '\n';
    return text;
}


namespace {

// A replay is read in two passes over its bytes, neither of which holds the whole file: the
// first checks the seal (format, closing checksum) and counts what the second will keep, so
// the second can size everything at once. Memory stays near the size of what is kept.
class Source {
public:
    virtual ~Source() = default;
    // Up to size bytes into buffer; got = 0 at the end. False on a read error.
    virtual bool Read(char* buffer, size_t size, size_t& got) = 0;
    virtual bool Rewind() = 0;
};

// Reads out of the string and rewinds to its start for the second pass.
class TextSource : public Source {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    bool Read(char* buffer, size_t size, size_t& got) override {
        got = std::min(size, text_.size() - pos_);
        std::memcpy(buffer, text_.data() + pos_, got);
        pos_ += got;
        return true;
    }
    bool Rewind() override {
        pos_ = 0;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

class FileSource : public Source {
public:
    FileSource(std::FILE* file, const LoadProgress& progress) : file_(file), progress_(progress) {
        if (!progress_ || std::fseek(file_, 0, SEEK_END) != 0) return;
        // (Bytes rewinds before it reads.) No more than the limit and a byte is ever read. Only
        // shown, never played: where the position does not fit (Windows, past 2 GB), no total.
        const int64_t size = std::ftell(file_);
        if (size > 0) total_ = 2 * std::min<uint64_t>(uint64_t(size), kMaxFileBytes + 1);
    }
    bool Read(char* buffer, size_t size, size_t& got) override {
        got = std::fread(buffer, 1, size, file_);
        read_ += got;
        if (progress_ && read_ >= toldAt_ + kProgressBytes) {
            toldAt_ = read_;
            // Progress is told at most once per kProgressBytes, and the total is raised to what
            // was read so the shown share never passes whole, as when the size is unknown and
            // total_ is 0.
            progress_(read_, std::max(read_, total_));
        }
        return !std::ferror(file_);
    }
    bool Rewind() override { return std::fseek(file_, 0, SEEK_SET) == 0; }

private:
    std::FILE* file_;
    const LoadProgress& progress_;
    uint64_t total_ = 0;  // both passes' bytes
    uint64_t read_ = 0;   // so far, over both passes
    uint64_t toldAt_ = 0;
};

// The bytes of a source as we write them: CR LF reads as LF (a file that went through a
// Windows checkout is the same file), and the checksum runs over them as they come.
class Bytes {
public:
    // Each pass makes a fresh Bytes that rewinds to byte 0; a failed rewind makes Failed true and
    // the first Next return false.
    explicit Bytes(Source& source) : source_(source) { ok_ = source_.Rewind(); }

    // A CR is dropped only when LF follows; a lone CR stays. The sum is taken after that, so a
    // file with CR LF endings seals the same as the one written.
    bool Next(char& c) {
        if (!Take(c)) return false;
        if (c == '\r' && Peek() == '\n') Take(c);
        sum_ = (sum_ ^ static_cast<unsigned char>(c)) * 16777619u;
        return true;
    }
    uint32_t Sum() const { return sum_; }
    bool Failed() const { return !ok_; }
    bool TooLarge() const { return read_ > kMaxFileBytes; }

private:
    bool Take(char& c) {
        if (pos_ == size_ && !Refill()) return false;
        c = buffer_[pos_++];
        return true;
    }
    int Peek() {
        if (pos_ == size_ && !Refill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    // Once more than kMaxFileBytes have been read the stream ends, and TooLarge tells this from a
    // true end.
    bool Refill() {
        if (!ok_ || TooLarge()) return false;
        pos_ = size_ = 0;
        ok_ = source_.Read(buffer_, sizeof buffer_, size_);
        read_ += size_;
        return ok_ && size_ > 0 && !TooLarge();
    }

    Source& source_;
    char buffer_[65536];
    size_t pos_ = 0, size_ = 0;
    uint64_t read_ = 0;
    bool ok_ = true;
    uint32_t sum_ = 2166136261u;
};

// What the first pass learns.
struct Seal {
    size_t lines = 0;               // the closing line's number
    uint32_t sum = 0;               // the checksum it holds
    std::vector<size_t> keyRuns;    // runs on each key line, in order (the first kMaxKeyLines)
    // Words after "hash" on hash lines: the frames the file can hold, known before its frames line
    // is read.
    uint64_t hashWords = 0;
};

// Only a line's first 64 bytes are kept in the first pass: enough for its kind, the first line and
// "end" with eight hex digits.
constexpr size_t kHeadBytes = 64;
// Codes run from 0 to 255 and ReadBody refuses a repeated code, so no more key lines than this can
// be read.
constexpr size_t kMaxKeyLines = 256;

bool Foreign(std::string& error) {
    error = "not a ZANDORAX replay (it does not start with \"" + std::string(kFormatName) + "\")";
    return false;
}

// A first line longer than the kept head is refused as a wrong version, as is any text after the
// version number.
bool CheckFirstLine(const std::string& head, size_t length, std::string& error) {
    const std::string magic = std::string(kFormatName) + ' ';
    if (head.compare(0, magic.size(), magic) != 0) return Foreign(error);
    const std::string_view version = std::string_view(head).substr(magic.size());
    int number = 0;
    if (length > head.size() || !Number(version, number) || number != kFormatVersion) {
        error = "replay format version '" + Printable(version, 20) +
                "' is not one this game reads (it reads version " + std::to_string(kFormatVersion) + ")";
        return false;
    }
    return true;
}

bool ReadError(bool tooLarge, std::string& error) {
    error = tooLarge ? "it is too large for a replay (more than " + std::to_string(kMaxFileBytes >> 20) + " MB)"
                     : "it cannot be read";
    return false;
}

// First pass: word counts per line from runs of non-space bytes, each line's head, and the sum at
// each line's start. lastStart ends as the sum before the final complete line, which must be the
// end line holding exactly that sum.
bool CheckSeal(Source& source, Seal& seal, std::string& error) {
    Bytes in(source);
    const size_t magicBytes = std::string_view(kFormatName).size() + 1;
    std::string head, lastHead;
    size_t line = 1, length = 0, words = 0;
    bool inWord = false;
    uint32_t lineStart = in.Sum(), lastStart = 0;
    char c;
    while (in.Next(c)) {
        if (c != '\n') {
            if (head.size() < kHeadBytes) head += c;
            ++length;
            // Anything else is known for foreign at its first bytes, however large it is.
            if (line == 1 && length == magicBytes && head.compare(0, magicBytes - 1, kFormatName) != 0) return Foreign(error);
            if (c == ' ') {
                inWord = false;
            } else if (!inWord) {
                inWord = true;
                ++words;
            }
            continue;
        }
        if (line == 1 && !CheckFirstLine(head, length, error)) return false;
        const std::string_view kind = std::string_view(head).substr(0, head.find(' '));
        // "key 65 3 2" has four words, so two runs; a hash line's words are its hashes plus one.
        if (kind == "key" && seal.keyRuns.size() < kMaxKeyLines) seal.keyRuns.push_back(words >= 2 ? words - 2 : 0);
        if (kind == "hash" && words > 0) seal.hashWords += words - 1;
        lastHead.swap(head);
        lastStart = lineStart;
        head.clear();
        length = words = 0;
        inWord = false;
        ++line;
        // Taken after the newline, so it is the sum of every byte before the next line.
        lineStart = in.Sum();
    }
    // Checked first so a read error or an oversize file is not reported as truncation.
    if (in.Failed() || in.TooLarge()) return ReadError(in.TooLarge(), error);
    // The file held no newline at all.
    if (line == 1) {
        // Nothing, or the start of our own first line, is a recording cut short, not another file.
        const std::string first = std::string(kFormatName) + ' ' + std::to_string(kFormatVersion);
        if (length == 0) {
            error = "the replay is empty (0 bytes)";
        } else if (length < first.size() && first.compare(0, length, head) == 0) {
            error = "the replay is truncated (it ends within its first line)";
        } else if (CheckFirstLine(head, length, error)) {
            error = "the replay is truncated (its closing line is missing)";
        }
        return false;
    }
    // Bytes after the last newline mean the closing line was cut.
    if (length > 0 || lastHead.compare(0, 4, "end ") != 0) {
        error = "the replay is truncated (its closing line is missing)";
        return false;
    }
    const std::string_view sum = std::string_view(lastHead).substr(4);
    uint32_t recorded = 0;
    if (sum.size() != 8 || !Number(sum, recorded, 16)) {
        error = "the replay is truncated (its closing line is not a whole checksum)";
        return false;
    }
    if (recorded != lastStart) {
        error = "the replay is damaged (its checksum does not match its contents)";
        return false;
    }
    // line is one past the last line counted, so this is the end line's number.
    seal.lines = line - 1;
    seal.sum = recorded;
    return true;
}

// The words of the second pass, one at a time.
class Words {
public:
    explicit Words(Source& source) : in_(source) {}
    // The next word of the current line in word; false at the line's end (Skip to go on).
    bool Next(std::string& word) {
        word.clear();
        if (atLineEnd_) return false;
        char c;
        while (in_.Next(c)) {
            if (c == '\n' || c == ' ') {
                if (c == '\n') atLineEnd_ = true;
                if (!word.empty()) return true;
                if (atLineEnd_) return false;
                continue;
            }
            if (word.size() <= kMaxWordBytes) word += c;  // one byte over tells it is too long
        }
        atLineEnd_ = true;
        return !word.empty();
    }
    // Moves on to the next line.
    void NextLine() {
        std::string rest;
        while (Next(rest)) {
        }
        atLineEnd_ = false;
    }
    bool Failed() const { return in_.Failed() || in_.TooLarge(); }
    bool TooLarge() const { return in_.TooLarge(); }
    uint32_t Sum() const { return in_.Sum(); }

    static constexpr size_t kMaxWordBytes = 3 * kMaxAnswerBytes + 8;  // an answer, every byte as %XX

private:
    Bytes in_;
    bool atLineEnd_ = false;
};

std::string TooManyPolls(int vk, uint64_t polls, uint64_t frames) {
    return "the replay is damaged: key " + std::to_string(vk) + " answers " + std::to_string(polls) +
           " polls, more than " + std::to_string(frames) + " frames and the screens between them can ask for";
}

// A run of 0 answers is written only first (a key down at its first poll) or after a full run.
bool RunsAsWritten(const std::vector<uint32_t>& runs) {
    if (runs.empty() || runs.back() == 0) return false;
    for (size_t i = 1; i < runs.size(); ++i) {
        if (runs[i] == 0 && runs[i - 1] != UINT32_MAX) return false;
    }
    return true;
}

bool ReadBody(Source& source, const Seal& seal, ReplayData& data, std::string& error) {
    Words in(source);
    in.NextLine();
    bool haveGame = false, haveSeed = false, haveFrames = false;
    uint64_t frames = 0;
    size_t keyLine = 0;
    std::string kind, word;
    for (size_t line = 2; line < seal.lines; ++line, in.NextLine()) {
        auto fail = [&](const std::string& why) {
            // A read failure ends words early and would look like a bad line, so it is reported
            // instead.
            if (in.Failed()) return ReadError(in.TooLarge(), error);
            error = "line " + std::to_string(line) + ": " + why;
            return false;
        };
        auto shown = [](const std::string& w) { return "'" + Printable(w, 20) + "'"; };
        if (!in.Next(kind)) return fail("empty line");
        // The few words of a line other than a key's runs or a frame's hashes.
        auto words = [&](size_t most, std::vector<std::string>& out) {
            out.clear();
            while (in.Next(word)) {
                if (out.size() == most) return false;
                out.push_back(word);
            }
            return true;
        };
        std::vector<std::string> rest;
        if (haveFrames && kind != "hash") return fail(shown(kind) + " after the frame hashes");
        if (kind == "game") {
            if (!words(1, rest) || rest.size() != 1 || rest[0].size() > 16) return fail("expected 'game VERSION'");
            data.game = rest[0];
            if (data.game != Module1::kVersionText)
                return fail("recorded by ZANDORAX " + shown(data.game) + "; this is ZANDORAX " + Module1::kVersionText +
                            ", which plays back only its own recordings");
            haveGame = true;
        } else if (kind == "seed") {
            if (!words(1, rest) || rest.size() != 1 || !Number(std::string_view(rest[0]), data.seed))
                return fail("expected 'seed NUMBER'");
            haveSeed = true;
        } else if (kind == "key") {
            int vk = 0;
            if (!in.Next(word) || !Number(std::string_view(word), vk) || vk < 0 || vk > 255)
                return fail("expected 'key CODE RUNS...' with a code from 0 to 255");
            if (data.keys.count(vk)) return fail("key " + std::to_string(vk) + " appears twice");
            auto& runs = data.keys[vk];
            // Reserving the run count seen in the first pass lets a run beyond it show that the
            // bytes changed between passes, instead of growing the vector.
            runs.reserve(keyLine < seal.keyRuns.size() ? seal.keyRuns[keyLine++] : 0);
            // The frames cannot be more than the hashes the file holds.
            const uint64_t most = MostPolls(std::min<uint64_t>(seal.hashWords, kMaxFrames));
            uint64_t polls = 0;
            while (in.Next(word)) {
                uint32_t run = 0;
                if (!Number(std::string_view(word), run)) return fail(shown(word) + " is not a count of polls");
                if (runs.size() == runs.capacity()) return fail("the file changed while it was read");
                runs.push_back(run);
                polls += run;
                if (polls > most) return fail(TooManyPolls(vk, polls, seal.hashWords));
            }
            if (!RunsAsWritten(runs)) return fail("key " + std::to_string(vk) + "'s runs are not as recorded");
        } else if (kind == "answer") {
            if (!words(1, rest)) return fail("an answer is one word");
            if (data.answers.size() >= kMaxAnswers) return fail("too many answers");
            std::string answer;
            // An empty answer has no word and reads back as the empty string.
            if (rest.size() == 1 && !Decode(rest[0], answer)) return fail("the answer is not readable");
            data.answers.push_back(answer);
        } else if (kind == "frames") {
            if (!words(1, rest) || rest.size() != 1 || !Number(std::string_view(rest[0]), frames) || frames > kMaxFrames)
                return fail("expected 'frames COUNT' up to " + std::to_string(kMaxFrames));
            // At most the hashes the file holds, so a large declared count reserves no more than
            // that.
            data.hashes.reserve(size_t(std::min<uint64_t>(frames, seal.hashWords)));
            haveFrames = true;
        } else if (kind == "hash") {
            if (!haveFrames) return fail("frame hashes before the frame count");
            while (in.Next(word)) {
                uint16_t h = 0;
                if (word.size() != 4 || !Number(std::string_view(word), h, 16)) return fail(shown(word) + " is not a frame hash");
                if (data.hashes.size() >= frames) return fail("more frame hashes than frames");
                data.hashes.push_back(h);
            }
        } else {
            return fail("unknown line " + shown(kind));
        }
    }
    if (in.Failed()) return ReadError(in.TooLarge(), error);
    // After the loop the words stand at the start of the end line, where the running sum must
    // equal the sealed one; any other value means the bytes differ between passes.
    if (in.Sum() != seal.sum) {
        error = "the replay changed while it was read";
        return false;
    }
    if (!haveGame || !haveSeed || !haveFrames) {
        error = std::string("the replay lacks its ") + (!haveGame ? "game" : !haveSeed ? "seed" : "frames") + " line";
        return false;
    }
    if (data.hashes.size() != frames) {
        error = "the replay holds " + std::to_string(data.hashes.size()) + " frame hashes for " + std::to_string(frames) + " frames";
        return false;
    }
    // Every key's polls are summed again and held to the declared frame count.
    for (const auto& [vk, runs] : data.keys) {
        uint64_t polls = 0;
        for (uint32_t run : runs) polls += run;
        if (polls > MostPolls(frames)) {
            error = TooManyPolls(vk, polls, frames);
            return false;
        }
    }
    return true;
}

// data is reset first and again when the body fails, so a caller never sees a half-read replay.
bool ParseSource(Source& source, ReplayData& data, std::string& error) {
    data = ReplayData{};
    Seal seal;
    if (!CheckSeal(source, seal, error)) return false;
    if (!ReadBody(source, seal, data, error)) {
        data = ReplayData{};
        return false;
    }
    return true;
}

}  // namespace

bool Parse(const std::string& text, ReplayData& data, std::string& error) {
    TextSource source(text);
    return ParseSource(source, data, error);
}

// The file stays open for both passes and is closed whatever the outcome; an error names the path
// first.
bool Load(const std::string& path, ReplayData& data, std::string& error, const LoadProgress& progress) {
    const std::string shown = "'" + Printable(path, 200) + "'";
    std::string why;
    std::FILE* file = files::OpenRegularFile(path, why);
    if (!file) {
        error = "cannot read the replay " + shown + ": " + why;
        return false;
    }
    FileSource source(file, progress);
    const bool ok = ParseSource(source, data, error);
    std::fclose(file);
    if (!ok) error = shown + ": " + error;
    return ok;
}

}  // namespace Replay
