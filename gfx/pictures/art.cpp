// Turns the text pixel maps into the colour and mask sheets.
#include "gfx/pictures/art.h"

#include <array>
#include <cctype>
#include <string_view>

namespace Module1::Art {

namespace {

// The transparent pair: a white colour pixel over a black mask pixel.
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kBlack = RGB(0, 0, 0);
// Drawn for any map character whose ink is still Undefined, including any character code of 128 or
// more.
constexpr uint32_t kUnknownInk = RGB(255, 0, 255);

// Undefined is the default, so a value-initialised Palette treats every character as missing until
// a legend defines it; rgb only matters for Colour.
struct Ink {
    enum Kind { Undefined, Transparent, Colour } kind = Undefined;
    uint32_t rgb = 0;
};
using Palette = std::array<Ink, 128>;

// The unsigned char cast keeps std::isxdigit defined for characters with a negative char value.
bool IsHex6(std::string_view s) {
    if (s.size() != 6) return false;
    for (char ch : s) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

// Applies one legend text to the palette; malformed entries are reported and skipped.
void ApplyLegend(const char* text, Palette& palette, std::vector<std::string>* problems) {
    // A null text adds nothing; CellArt::changes defaults to nullptr.
    if (!text) return;
    std::string_view rest(text);
    while (!rest.empty()) {
        // Entries are split on spaces, tabs and newlines, so a legend may span several lines.
        size_t start = rest.find_first_not_of(" \t\n");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        std::string_view entry = rest.substr(0, rest.find_first_of(" \t\n"));
        rest.remove_prefix(entry.size());

        // Silent when problems is null, which is how PaintCell calls it.
        auto complain = [&](const char* why) {
            if (problems) problems->push_back("legend entry \"" + std::string(entry) + "\": " + why);
        };
        // Needs at least "X=v"; "Z=" (size 2) is rejected, and so is a key of 128 or more, which
        // would fall outside the 128-entry palette.
        if (entry.size() < 3 || entry[1] != '=' || static_cast<unsigned char>(entry[0]) >= 128) {
            complain("expected X=rrggbb, X=. or X=Y");
            continue;
        }
        // Taken before the value is checked, so a rejected hex value leaves this character's
        // earlier ink in place.
        Ink& ink = palette[static_cast<unsigned char>(entry[0])];
        std::string_view value = entry.substr(2);
        if (value == ".") {
            ink = {Ink::Transparent, 0};
        } else if (value.size() == 1 && static_cast<unsigned char>(value[0]) < 128) {
            const Ink& same = palette[static_cast<unsigned char>(value[0])];
            if (same.kind == Ink::Undefined) {
                complain("refers to a character with no colour yet");
                continue;
            }
            ink = same;
        } else if (IsHex6(value)) {
            // Six hex digits fit in 24 bits, so "ff0000" becomes 0xff0000, rrggbb in the low bits
            // as written.
            ink = {Ink::Colour, static_cast<uint32_t>(std::stoul(std::string(value), nullptr, 16))};
        } else {
            complain("colour must be six hex digits");
        }
    }
}

// Later layers win: shared legend, then the cell's own legend, then its changes.
Palette PaletteFor(const CellArt& art, std::vector<std::string>* problems) {
    Palette palette{};
    ApplyLegend(kSharedLegend, palette, problems);
    ApplyLegend(art.legend, palette, problems);
    ApplyLegend(art.changes, palette, problems);
    // Set after all legends, so no entry can give '.' a colour.
    palette['.'] = {Ink::Transparent, 0};
    return palette;
}

// The map's lines, without the newline that follows the opening of a raw string.
std::vector<std::string_view> MapLines(const char* map) {
    std::vector<std::string_view> lines;
    std::string_view rest(map ? map : "");
    // Only one leading newline is dropped; a second one makes an empty first line.
    if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        // A final line with no newline is kept. A trailing newline adds no empty line, because
        // rest is then empty. A null or empty map gives zero lines.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

std::string CellName(const CellArt& art) {
    return "cell (column " + std::to_string(art.column) + ", row " + std::to_string(art.row) + ")";
}

}  // namespace

std::vector<std::string> CheckSheetArt() {
    std::vector<std::string> problems;
    std::vector<bool> seen(kSheetColumns * kSheetRows, false);
    for (const CellArt& art : SheetArt()) {
        const std::string where = CellName(art);
        // Skipping an out-of-range cell keeps the index into seen within bounds.
        if (art.column < 0 || art.column >= kSheetColumns || art.row < 0 || art.row >= kSheetRows) {
            problems.push_back(where + " lies outside the sheet");
            continue;
        }
        // A duplicate is reported, but its map and legend are still checked.
        if (seen[art.row * kSheetColumns + art.column]) problems.push_back(where + " is drawn twice");
        seen[art.row * kSheetColumns + art.column] = true;

        std::vector<std::string> legendProblems;
        const Palette palette = PaletteFor(art, &legendProblems);
        for (const std::string& p : legendProblems) problems.push_back(where + ": " + p);

        const auto lines = MapLines(art.map);
        // kCell is 32, which is the number the message states.
        if (lines.size() != kCell) {
            problems.push_back(where + ": " + std::to_string(lines.size()) + " lines instead of 32");
        }
        for (size_t y = 0; y < lines.size(); ++y) {
            if (lines[y].size() != kCell) {
                problems.push_back(where + ", line " + std::to_string(y) + ": " +
                                   std::to_string(lines[y].size()) + " characters instead of 32");
            }
            for (char ch : lines[y]) {
                const auto code = static_cast<unsigned char>(ch);
                if (code >= 128 || palette[code].kind == Ink::Undefined) {
                    problems.push_back(where + ", line " + std::to_string(y) + ": '" +
                                       std::string(1, ch) + "' is not in the legend");
                    // Only the first unknown character of each line is reported.
                    break;
                }
            }
        }
    }
    return problems;
}

void PaintCell(const CellArt& art, Surface& colour, Surface& mask) {
    const Palette palette = PaletteFor(art, nullptr);
    const auto lines = MapLines(art.map);
    const int left = art.column * kCell;
    const int top = art.row * kCell;
    for (int y = 0; y < kCell; ++y) {
        // Missing lines and the missing tail of a short line read as '.', so they paint
        // transparent.
        const std::string_view line = y < int(lines.size()) ? lines[y] : std::string_view();
        for (int x = 0; x < kCell; ++x) {
            const int px = left + x;
            const int py = top + y;
            // Clipped per pixel against both surfaces, so a target smaller than the sheet, such as
            // a single 32 x 32 cell, only receives the part that fits.
            if (px >= colour.width || py >= colour.height || px >= mask.width || py >= mask.height) continue;
            const auto code = x < int(line.size()) ? static_cast<unsigned char>(line[x]) : '.';
            const Ink ink = code < 128 ? palette[code] : Ink{};
            if (ink.kind == Ink::Transparent) {
                colour.Pixel(px, py) = kWhite;
                mask.Pixel(px, py) = kBlack;
            } else {
                colour.Pixel(px, py) = ink.kind == Ink::Colour ? ink.rgb : kUnknownInk;
                mask.Pixel(px, py) = kWhite;
            }
        }
    }
    // Both flags are set even if every pixel was clipped.
    colour.changed = mask.changed = true;
}

}  // namespace Module1::Art
