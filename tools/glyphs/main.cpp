// zandorax-glyphs OUTFILE: bakes the desktop's text glyphs for the web page. The face is
// the one the desktop host chooses, rendered by the same code at the sizes the game
// prints with; the table is checked against whole-line rendering before it is written.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gfx/text.h"
#include "platform/dialog/input_dialog.h"
#include "platform/text/baked/baked_font.h"
#include "platform/text/ttf/sdl_font.h"

namespace {

using namespace M_Function;
using namespace dialog;
using namespace text;

// The area-select panel prints on the web page too.
constexpr bool Baked(int points) {
    for (int p : Module1::kTextPoints)
        if (p == points) return true;
    return false;
}
static_assert(Baked(DialogLayout::kTextPoints), "the panel's text size is baked");

// The pen advance of c: where a following reference glyph lands, found by laying the two out.
bool MeasureAdvance(SdlFont& font, BakedSize& size, int c) {
    const std::string pair = std::string(1, char(c)) + "H";
    TextMask whole;
    if (!font.Raster(pair, size.points, whole)) return false;
    BakedGlyph& g = size.glyphs[size_t(c - kFirstBakedChar)];
    for (int advance = 0; advance <= whole.width; ++advance) {
        g.advance = advance;
        if (SameInk(ComposeBakedText(size, pair), whole)) return true;
    }
    return false;
}

bool Bake(SdlFont& font, int points, BakedSize& size) {
    size.points = points;
    size.glyphs.assign(kLastBakedChar - kFirstBakedChar + 1, BakedGlyph{});
    for (int c = kFirstBakedChar; c <= kLastBakedChar; ++c) {
        TextMask m;
        if (!font.Raster(std::string(1, char(c)), points, m)) return false;
        BakedGlyph& g = size.glyphs[size_t(c - kFirstBakedChar)];
        g.width = m.width;
        g.height = m.height;
        g.on = m.on;
        size.lineHeight = m.lineHeight;
    }
    // The reference glyph's own advance is needed before the others can be measured.
    if (!MeasureAdvance(font, size, 'H')) return false;
    for (int c = kFirstBakedChar; c <= kLastBakedChar; ++c)
        if (!MeasureAdvance(font, size, c)) {
            std::fprintf(stderr, "zandorax-glyphs: cannot place '%c' at %d points\n", c, points);
            return false;
        }
    return true;
}

// Every pair of characters and a spread of longer lines must come out as the renderer draws them.
bool Check(SdlFont& font, const BakedSize& size) {
    std::vector<std::string> lines;
    for (int a = kFirstBakedChar; a <= kLastBakedChar; ++a)
        for (int b = kFirstBakedChar; b <= kLastBakedChar; ++b) lines.push_back({char(a), char(b)});
    std::mt19937 random(size.points);
    std::uniform_int_distribution<int> ch(kFirstBakedChar, kLastBakedChar), len(3, 40);
    for (int i = 0; i < 400; ++i) {
        std::string s(size_t(len(random)), ' ');
        for (char& c : s) c = char(ch(random));
        lines.push_back(s);
    }
    for (const std::string& line : lines) {
        TextMask whole;
        if (!font.Raster(line, size.points, whole) || !SameInk(ComposeBakedText(size, line), whole)) {
            std::fprintf(stderr, "zandorax-glyphs: \"%s\" at %d points does not lay out as drawn\n",
                         line.c_str(), size.points);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandorax-glyphs OUTFILE\n");
        return 2;
    }
    SdlFont font;
    std::string error;
    if (!font.Init(error)) {
        std::fprintf(stderr, "zandorax-glyphs: %s\n", error.c_str());
        return 1;
    }
    std::vector<BakedSize> sizes;
    for (int points : Module1::kTextPoints) {
        BakedSize size;
        if (!Bake(font, points, size) || !Check(font, size)) return 1;
        sizes.push_back(std::move(size));
    }
    const std::vector<uint8_t> bytes = WriteBakedFont(sizes);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.good()) {
        std::fprintf(stderr, "zandorax-glyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("zandorax-glyphs: %s from %s\n", argv[1], font.FacePath().c_str());
    return 0;
}
