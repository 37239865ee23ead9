// The title logo: "ZAN" over "DORAX" in chunky slanted capitals, yellow shading to orange,
// with a dark outline and a drop shadow, on a blue field framed in dark blue.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/pictures/art.h"

namespace Module1::Art {

namespace {

constexpr int kGlyphColumns = 6;
constexpr int kGlyphRows = 7;
// Each glyph cell is 5 x 5 pixels, so a 6 x 7 glyph covers 30 x 35 pixels.
constexpr int kUnit = 5;                 // pixels per glyph cell
constexpr int kLetterGap = 1;            // in glyph cells
constexpr int kLineGap = 10;             // pixels between the two lines
// With a line height of 35, the top row moves 34 / 4 = 8 pixels right and the bottom row does not
// move.
constexpr int kSlantDivisor = 4;         // one pixel to the right per four rows up
// near() is called with radius kOutline - 1 = 1.
constexpr int kOutline = 2;
constexpr int kShadowX = 4;
constexpr int kShadowY = 4;

struct Glyph {
    char letter;
    std::array<const char*, kGlyphRows> rows;
};

constexpr Glyph kGlyphs[] = {
    {'Z', {"######", "....##", "...##.", "..##..", ".##...", "##....", "######"}},
    {'A', {".####.", "##..##", "##..##", "######", "##..##", "##..##", "##..##"}},
    {'N', {"##..##", "###.##", "######", "##.###", "##..##", "##..##", "##..##"}},
    {'D', {"####..", "##.##.", "##..##", "##..##", "##..##", "##.##.", "####.."}},
    {'O', {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {'R', {"#####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##"}},
    {'X', {"##..##", "##..##", ".####.", "..##..", ".####.", "##..##", "##..##"}},
};

// Returns null for a letter not in kGlyphs. The caller skips it and leaves a blank gap.
const Glyph* FindGlyph(char letter) {
    for (const Glyph& g : kGlyphs) {
        if (g.letter == letter) return &g;
    }
    return nullptr;
}

constexpr uint32_t kBorderDark = RGB(8, 14, 74);
constexpr uint32_t kBorderLine = RGB(96, 150, 255);
constexpr uint32_t kFieldTop = RGB(44, 96, 228);
constexpr uint32_t kFieldBottom = RGB(18, 48, 168);
constexpr uint32_t kShadow = RGB(10, 18, 90);
constexpr uint32_t kOutlineInk = RGB(28, 12, 40);
constexpr uint32_t kSparkle = RGB(200, 226, 255);

// Moves each 8-bit channel num/den of the way from a to b, with integer division. For example, 0
// towards 255 at 1/2 gives 127. Bits above the low 24 are dropped.
uint32_t Mix(uint32_t a, uint32_t b, int num, int den) {
    auto ch = [&](int shift) {
        int ca = int((a >> shift) & 255), cb = int((b >> shift) & 255);
        return uint32_t(ca + (cb - ca) * num / den) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// Letter colour by height within a line: pale yellow on top, deep yellow, orange below.
uint32_t LetterInk(int rowInLine, int lineHeight) {
    constexpr uint32_t kTop = RGB(255, 250, 170);
    constexpr uint32_t kMiddle = RGB(255, 222, 0);
    constexpr uint32_t kBottom = RGB(255, 150, 0);
    // For 35 rows, half is 17. Rows 0–16 blend top to middle, and rows 17–34 blend middle to
    // bottom in eighteenths, so row 34 stops at 17/18 of the way.
    const int half = lineHeight / 2;
    if (rowInLine < half) return Mix(kTop, kMiddle, rowInLine, half);
    return Mix(kMiddle, kBottom, rowInLine - half, lineHeight - half);
}

struct Line {
    const char* text;
    int top;
};

using Mask = std::vector<bool>;

}  // namespace

void DrawTitleLogo(Surface& logo) {
    const int w = logo.width;
    const int h = logo.height;
    if (w <= 0 || h <= 0) return;

    // Field and frame.
    for (int y = 0; y < h; ++y) {
        // std::max keeps the divisor at least 1 when h is 1; otherwise the last row is exactly
        // kFieldBottom.
        const uint32_t field = Mix(kFieldTop, kFieldBottom, y, std::max(1, h - 1));
        std::fill_n(&logo.pixels[size_t(y) * size_t(w)], w, field);
    }
    // A 3-pixel dark frame on every side, then a 1-pixel light line set 5 pixels in.
    FillBox(logo, 0, 0, w, 3, kBorderDark);
    FillBox(logo, 0, h - 3, w, h, kBorderDark);
    FillBox(logo, 0, 0, 3, h, kBorderDark);
    FillBox(logo, w - 3, 0, w, h, kBorderDark);
    FillBox(logo, 5, 5, w - 5, 6, kBorderLine);
    FillBox(logo, 5, h - 6, w - 5, h - 5, kBorderLine);
    FillBox(logo, 5, 5, 6, h - 5, kBorderLine);
    FillBox(logo, w - 6, 5, w - 5, h - 5, kBorderLine);

    // A few twinkles in the margins.
    constexpr std::array<std::array<int, 2>, 6> kSparkles = {{{18, 16}, {38, 36}, {206, 18}, {188, 38}, {12, 60}, {212, 60}}};
    // Each sparkle is a plus shape with 2-pixel arms and a white centre; the positions are fixed
    // pixel coordinates.
    for (const auto& [sx, sy] : kSparkles) {
        for (int d = -2; d <= 2; ++d) {
            FillBox(logo, sx + d, sy, sx + d + 1, sy + 1, kSparkle);
            FillBox(logo, sx, sy + d, sx + 1, sy + d + 1, kSparkle);
        }
        FillBox(logo, sx, sy, sx + 1, sy + 1, RGB(255, 255, 255));
    }

    // The letters as a mask, slanted, each line centred.
    const int lineHeight = kGlyphRows * kUnit;
    // 2 × 35 + 10 = 80. On a 224 x 112 logo, firstTop = (112 − 80 − 4) / 2 = 14, and the second
    // line starts at 14 + 45 = 59.
    const int blockHeight = 2 * lineHeight + kLineGap;
    const int firstTop = (h - blockHeight - kShadowY) / 2;
    const Line lines[] = {{"ZAN", firstTop}, {"DORAX", firstTop + lineHeight + kLineGap}};
    Mask letters(size_t(w) * size_t(h), false);
    std::vector<int> rowInLine(size_t(h), 0);
    for (const Line& line : lines) {
        const int count = int(std::char_traits<char>::length(line.text));
        // "ZAN": (18 + 2) × 5 = 100, so left = (224 − 100 − 8 − 4) / 2 = 56. "DORAX": 34 × 5 =
        // 170, so left = 21.
        const int width = (count * kGlyphColumns + (count - 1) * kLetterGap) * kUnit;
        const int slant = lineHeight / kSlantDivisor;
        const int left = (w - width - slant - kShadowX) / 2;
        for (int i = 0; i < count; ++i) {
            const Glyph* glyph = FindGlyph(line.text[i]);
            if (!glyph) continue;
            const int glyphLeft = left + i * (kGlyphColumns + kLetterGap) * kUnit;
            for (int py = 0; py < lineHeight; ++py) {
                const int y = line.top + py;
                if (y < 0 || y >= h) continue;
                // Records each row's place within its line for LetterInk; the two lines do not
                // overlap.
                rowInLine[size_t(y)] = py;
                const int shift = (lineHeight - 1 - py) / kSlantDivisor;
                // py / kUnit and px / kUnit pick the glyph cell that this pixel enlarges.
                const char* row = glyph->rows[size_t(py / kUnit)];
                for (int px = 0; px < kGlyphColumns * kUnit; ++px) {
                    const int x = glyphLeft + px + shift;
                    if (row[px / kUnit] == '#' && x >= 0 && x < w) letters[size_t(y) * size_t(w) + size_t(x)] = true;
                }
            }
        }
    }
    // Anything outside the surface counts as empty.
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && letters[size_t(y) * size_t(w) + size_t(x)];
    };
    // With r = 1, the sum limit of 2 admits the whole 3 x 3 block, centre included, so the outline
    // also reaches diagonal neighbours.
    auto near = [&](int x, int y, int r) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (std::abs(dx) + std::abs(dy) <= r + 1 && at(x + dx, y + dy)) return true;
        return false;
    };

    // Shadow, outline, then the letters with a lit top edge and a darker lower edge.
    std::vector<uint32_t> out = logo.pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t& p = out[size_t(y) * size_t(w) + size_t(x)];
            // Letter wins over outline, and outline over shadow, so the shadow shows only beside
            // the letters.
            if (at(x, y)) {
                uint32_t ink = LetterInk(rowInLine[size_t(y)], lineHeight);
                // Rows with no letter pixel above get the light top edge. Bottom and right edges
                // are darkened halfway towards orange-brown.
                if (!at(x, y - 1)) ink = RGB(255, 255, 228);
                else if (!at(x, y + 1) || !at(x + 1, y)) ink = Mix(ink, RGB(200, 90, 0), 1, 2);
                p = ink;
            } else if (near(x, y, kOutline - 1)) {
                p = kOutlineInk;
            } else if (near(x - kShadowX, y - kShadowY, kOutline - 1)) {
                p = kShadow;
            }
        }
    }
    logo.pixels.swap(out);
    logo.changed = true;
}

}  // namespace Module1::Art
