// Baked glyph tables: reading, writing and laying out a line of text.
#include "platform/text/baked/baked_font.h"

#include <algorithm>

namespace text {

namespace {

// Serialises baked glyph sizes into a flat little-endian byte table, reads the table back, and
// composes a line of text from one size into a single mask. WriteBakedFont writes the magic, a
// size count, then for each size its points, its line height and one record per character:
// advance, width, height, then the ink bits packed eight to a byte, lowest bit first. Load walks
// the same layout with Reader, which refuses any read past the end. Raster picks the size whose
// points match exactly and hands it to ComposeBakedText, and SameInk compares the resulting mask
// with another renderer's.
constexpr char kMagic[8] = {'Z', 'X', 'G', 'L', 'Y', 'P', 'H', '1'};
// Load expects exactly this many glyph records per size (95, characters 32 to 126), while
// WriteBakedFont writes whatever each size holds, so sizes given to the writer must carry this
// count.
constexpr int kGlyphCount = kLastBakedChar - kFirstBakedChar + 1;
// Far beyond any size the game prints; keeps a damaged table from asking for gigabytes.
constexpr int kMaxDimension = 512;
// Upper bound on the size count that Load accepts; without it, a 16-bit count could ask for up to
// 65535 sizes.
constexpr int kMaxSizes = 64;

// Writes the low 16 bits of v, low byte first; larger or negative values are truncated, and Get16
// reads every value back as 0..65535.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 255));
    out.push_back(uint8_t((v >> 8) & 255));
}

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Reads an unsigned 16-bit little-endian value; when fewer than two bytes remain it returns
    // false and leaves both pos_ and v unchanged.
    bool Get16(int& v) {
        if (pos_ + 2 > bytes_.size()) return false;
        v = bytes_[pos_] | (bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    // Unpacks count bits into one byte per bit, each 0 or 1, and consumes whole bytes: 10 bits
    // take 2 bytes, and the top 6 bits of the second byte are skipped.
    bool GetBits(size_t count, std::vector<uint8_t>& out) {
        const size_t bytes = (count + 7) / 8;
        if (pos_ + bytes > bytes_.size()) return false;
        out.assign(count, 0);
        for (size_t i = 0; i < count; ++i) out[i] = (bytes_[pos_ + i / 8] >> (i % 8)) & 1;
        pos_ += bytes;
        return true;
    }
    bool Skip(size_t n) {
        if (pos_ + n > bytes_.size()) return false;
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    // Held by reference, so the vector passed in must outlive the Reader.
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> WriteBakedFont(const std::vector<BakedSize>& sizes) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    Put16(out, int(sizes.size()));
    for (const BakedSize& s : sizes) {
        Put16(out, s.points);
        Put16(out, s.lineHeight);
        for (const BakedGlyph& g : s.glyphs) {
            Put16(out, g.advance);
            Put16(out, g.width);
            Put16(out, g.height);
            // Packs the mask eight pixels to a byte, lowest bit first, padding the last byte with
            // zeros: a 5x3 glyph gives 15 bits in 2 bytes.
            std::vector<uint8_t> bits((g.on.size() + 7) / 8, 0);
            for (size_t i = 0; i < g.on.size(); ++i)
                if (g.on[i]) bits[i / 8] |= uint8_t(1u << (i % 8));
            out.insert(out.end(), bits.begin(), bits.end());
        }
    }
    return out;
}

bool BakedFont::Load(const std::vector<uint8_t>& bytes, std::string& error) {
    sizes_.clear();
    // Set in advance so that every bare `return false` below reports damage; only the magic check
    // replaces the message.
    error = "the baked glyph table is damaged";
    Reader in(bytes);
    if (bytes.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
        error = "not a baked glyph table";
        return false;
    }
    // Cannot fail, because the check above has already proved the magic is present.
    in.Skip(sizeof kMagic);
    int count = 0;
    // Get16 never yields a negative, so count lies in 0..kMaxSizes; a count of zero is a valid,
    // empty table.
    if (!in.Get16(count) || count > kMaxSizes) return false;
    std::vector<BakedSize> sizes(static_cast<size_t>(count));
    for (BakedSize& s : sizes) {
        if (!in.Get16(s.points) || !in.Get16(s.lineHeight)) return false;
        s.glyphs.resize(kGlyphCount);
        for (BakedGlyph& g : s.glyphs) {
            if (!in.Get16(g.advance) || !in.Get16(g.width) || !in.Get16(g.height)) return false;
            // Get16 allows up to 65535 per side; this cap keeps width*height at no more than
            // 262144 bits.
            if (g.width > kMaxDimension || g.height > kMaxDimension) return false;
            if (!in.GetBits(size_t(g.width) * size_t(g.height), g.on)) return false;
        }
    }
    // Trailing bytes count as damage. sizes_ was cleared on entry, so a failed Load leaves the
    // font with no sizes at all.
    if (!in.AtEnd()) return false;
    sizes_ = std::move(sizes);
    error.clear();
    return true;
}

M_Function::TextMask ComposeBakedText(const BakedSize& size, const std::string& text) {
    M_Function::TextMask out;
    out.lineHeight = size.lineHeight;
    if (text.empty()) return out;
    auto glyphOf = [&](char c) -> const BakedGlyph& {
        const int code = static_cast<unsigned char>(c);
        // Nothing the game prints falls outside; a stray byte shows as a question mark.
        const int index = code >= kFirstBakedChar && code <= kLastBakedChar ? code : '?';
        return size.glyphs[size_t(index - kFirstBakedChar)];
    };
    // The first pass measures the line. Width is the furthest right that any glyph's ink reaches,
    // not the sum of advances: 'A' with advance 8 and width 6, followed by a glyph of width 7,
    // gives max(6, 8+7) = 15.
    int pen = 0;
    for (char c : text) {
        const BakedGlyph& g = glyphOf(c);
        out.width = std::max(out.width, pen + g.width);
        out.height = std::max(out.height, g.height);
        pen += g.advance;
    }
    // The second pass inks each glyph at the same pen positions into a zeroed mask; where glyphs
    // overlap, pixels are only ever set, never cleared.
    out.on.assign(size_t(out.width) * size_t(out.height), 0);
    pen = 0;
    for (char c : text) {
        const BakedGlyph& g = glyphOf(c);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.on[size_t(y) * size_t(g.width) + size_t(x)])
                    out.on[size_t(y) * size_t(out.width) + size_t(pen + x)] = 1;
        pen += g.advance;
    }
    return out;
}

bool SameInk(const M_Function::TextMask& a, const M_Function::TextMask& b) {
    // Anything outside a mask reads as blank, and the loops cover the larger of the two sizes, so
    // two masks that differ only in blank right or bottom margins still compare equal.
    auto at = [](const M_Function::TextMask& m, int x, int y) {
        return x < m.width && y < m.height && m.on[size_t(y) * size_t(m.width) + size_t(x)] != 0;
    };
    for (int y = 0; y < std::max(a.height, b.height); ++y)
        for (int x = 0; x < std::max(a.width, b.width); ++x)
            if (at(a, x, y) != at(b, x, y)) return false;
    return a.lineHeight == b.lineHeight;
}

// Only an exact match on points is drawn; a size missing from the table gives false, not the
// nearest size.
bool BakedFont::Raster(const std::string& text, int points, M_Function::TextMask& out) {
    for (const BakedSize& s : sizes_) {
        if (s.points != points) continue;
        out = ComposeBakedText(s, text);
        return true;
    }
    return false;
}

}  // namespace text
