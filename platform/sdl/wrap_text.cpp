/*
 * Inserts line breaks so that no line of text is longer than columns, working one existing line at
 * a time and keeping its own breaks. A columns of 0 returns the text unchanged.
 */
#include "platform/sdl/wrap_text.h"

namespace sdl {

std::string WrapText(std::string_view text, size_t columns) {
    if (columns == 0) return std::string(text);
    std::string out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (line.size() > columns) {
            // Before a blank or after a '/', in the line's second half; else through the word.
            auto breaks = [&line](size_t at) { return line[at] == ' ' || line[at - 1] == '/'; };
            size_t cut = columns;
            while (cut > columns / 2 + 1 && !breaks(cut)) --cut;
            if (!breaks(cut)) cut = columns;
            out.append(line.substr(0, cut)).push_back('\n');
            line.remove_prefix(cut);
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        }
        out.append(line);
        if (end != std::string_view::npos) out.push_back('\n');
    }
    return out;
}

}  // namespace sdl
