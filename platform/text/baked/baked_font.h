#pragma once
// Text from glyphs baked at build time (tools/glyphs): the same masks the desktop's font
// renderer gives, laid side by side at the baked advances. For hosts without a font
// renderer of their own (the web page).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace text {

struct BakedGlyph {
    int advance = 0;
    int width = 0;
    int height = 0;           // from the line's top: glyphs that reach lower are taller
    std::vector<uint8_t> on;  // width x height, row-major
};

struct BakedSize {
    int points = 0;
    int lineHeight = 0;
    std::vector<BakedGlyph> glyphs;  // characters 32..126
};

constexpr int kFirstBakedChar = 32;
constexpr int kLastBakedChar = 126;

class BakedFont : public M_Function::TextRasteriser {
public:
    // Reads a table written by WriteBakedFont; false with a message when it is not one.
    bool Load(const std::vector<uint8_t>& bytes, std::string& error);
    bool Raster(const std::string& text, int points, M_Function::TextMask& out) override;
    std::vector<BakedSize>& Sizes() { return sizes_; }

private:
    std::vector<BakedSize> sizes_;
};

// Lays out text from one baked size exactly as Raster does.
M_Function::TextMask ComposeBakedText(const BakedSize& size, const std::string& text);

// The same pixels inked and the same line height; blank margins do not matter to Print.
bool SameInk(const M_Function::TextMask& a, const M_Function::TextMask& b);

std::vector<uint8_t> WriteBakedFont(const std::vector<BakedSize>& sizes);

}  // namespace text
