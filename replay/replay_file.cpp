// Writing and reading replay files, strictly: a file that is not exactly what we write is
// refused with a message, never half-read.
#include "replay/replay_file.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace Replay {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kMaxAnswers = 100000;
constexpr size_t kMaxAnswerBytes = 1024;
constexpr uint64_t kMaxFrames = 20000000;
constexpr int kHashesPerLine = 16;

uint32_t Fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string Hex(uint32_t value, int digits) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, unsigned(value));
    return buffer;
}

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

template <typename T>
bool Number(std::string_view word, T& out, int base = 10) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out, base);
    return !word.empty() && ec == std::errc() && ptr == end;
}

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

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The system's words for why a file could not be read.
std::string Reason(int err) {
    if (err == 0) return "it cannot be opened";
    std::string why = std::strerror(err);
    if (!why.empty()) why[0] = char(std::tolower(static_cast<unsigned char>(why[0])));
    return why;
}

}  // namespace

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

bool Parse(const std::string& text, ReplayData& data, std::string& error) {
    data = ReplayData{};
    const std::string magic = std::string(kFormatName) + ' ';
    if (text.compare(0, magic.size(), magic) != 0) {
        error = "not a ZANDORAX replay (it does not start with \"" + std::string(kFormatName) + "\")";
        return false;
    }
    const size_t firstEnd = text.find('\n');
    const std::string_view version = std::string_view(text).substr(magic.size(), firstEnd == std::string::npos ? std::string::npos : firstEnd - magic.size());
    int number = 0;
    if (!Number(version, number) || number != kFormatVersion) {
        error = "replay format version '" + std::string(version.substr(0, 20)) + "' is not one this game reads (it reads version " +
                std::to_string(kFormatVersion) + ")";
        return false;
    }
    // The last line must be the checksum of everything before it.
    const size_t endLine = text.rfind("\nend ");
    if (endLine == std::string::npos || text.back() != '\n') {
        error = "the replay is truncated (its closing line is missing)";
        return false;
    }
    const std::string_view sum = std::string_view(text).substr(endLine + 5, text.size() - endLine - 6);
    uint32_t recorded = 0;
    if (!Number(sum, recorded, 16) || sum.size() != 8) {
        error = "the replay is truncated (its closing line is not a whole checksum)";
        return false;
    }
    if (recorded != Fnv1a(std::string_view(text).substr(0, endLine + 1))) {
        error = "the replay is damaged (its checksum does not match its contents)";
        return false;
    }

    // From here on the bytes are as written; the checks below guard against a file that
    // was made to look right.
    bool haveGame = false, haveSeed = false, haveFrames = false;
    uint64_t frames = 0;
    size_t pos = firstEnd + 1;
    for (int line = 2; pos <= endLine; ++line) {
        const size_t next = text.find('\n', pos);
        const std::string_view row = std::string_view(text).substr(pos, next - pos);
        pos = next + 1;
        const auto words = Words(row);
        const std::string where = "line " + std::to_string(line) + ": ";
        auto fail = [&](const std::string& why) {
            error = where + why;
            return false;
        };
        if (words.empty()) return fail("empty line");
        const std::string_view kind = words[0];
        if (haveFrames && kind != "hash") return fail("'" + std::string(kind.substr(0, 20)) + "' after the frame hashes");
        if (kind == "game") {
            if (words.size() != 2 || words[1].size() > 16) return fail("expected 'game VERSION'");
            data.game = std::string(words[1]);
            haveGame = true;
        } else if (kind == "seed") {
            if (words.size() != 2 || !Number(words[1], data.seed)) return fail("expected 'seed NUMBER'");
            haveSeed = true;
        } else if (kind == "key") {
            int vk = 0;
            if (words.size() < 2 || !Number(words[1], vk) || vk < 0 || vk > 255) return fail("expected 'key CODE RUNS...' with a code from 0 to 255");
            if (data.keys.count(vk)) return fail("key " + std::to_string(vk) + " appears twice");
            auto& runs = data.keys[vk];
            for (size_t w = 2; w < words.size(); ++w) {
                uint32_t run = 0;
                if (!Number(words[w], run)) return fail("'" + std::string(words[w].substr(0, 20)) + "' is not a count of polls");
                runs.push_back(run);
            }
        } else if (kind == "answer") {
            if (words.size() > 2) return fail("an answer is one word");
            if (data.answers.size() >= kMaxAnswers) return fail("too many answers");
            std::string answer;
            if (words.size() == 2 && !Decode(words[1], answer)) return fail("the answer is not readable");
            data.answers.push_back(answer);
        } else if (kind == "frames") {
            if (words.size() != 2 || !Number(words[1], frames) || frames > kMaxFrames)
                return fail("expected 'frames COUNT' up to " + std::to_string(kMaxFrames));
            data.hashes.reserve(size_t(frames));
            haveFrames = true;
        } else if (kind == "hash") {
            if (!haveFrames) return fail("frame hashes before the frame count");
            for (size_t w = 1; w < words.size(); ++w) {
                uint16_t h = 0;
                if (words[w].size() != 4 || !Number(words[w], h, 16)) return fail("'" + std::string(words[w].substr(0, 20)) + "' is not a frame hash");
                if (data.hashes.size() >= frames) return fail("more frame hashes than frames");
                data.hashes.push_back(h);
            }
        } else if (kind == "end") {
            break;
        } else {
            return fail("unknown line '" + std::string(kind.substr(0, 20)) + "'");
        }
    }
    if (!haveGame || !haveSeed || !haveFrames) {
        error = std::string("the replay lacks its ") + (!haveGame ? "game" : !haveSeed ? "seed" : "frames") + " line";
        return false;
    }
    if (data.hashes.size() != frames) {
        error = "the replay holds " + std::to_string(data.hashes.size()) + " frame hashes for " + std::to_string(frames) + " frames";
        return false;
    }
    return true;
}

bool Load(const std::string& path, ReplayData& data, std::string& error) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay '" + path + "': " + Reason(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > kMaxFileBytes) {
            error = "'" + path + "' is too large for a replay";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read the replay '" + path + "': " + Reason(errno);
        return false;
    }
    if (!Parse(text, data, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    return true;
}

}  // namespace Replay
