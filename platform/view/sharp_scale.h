#pragma once
// The fill rule's picture in screen pixels, made in one pass: each pixel a whole factor's
// block, or "sharp bilinear" (whole factor up by nearest neighbour, then smoothly down)
// computed straight from the picture. The weights depend only on the sizes, so they are
// worked out once per size. The sums and the rounding are those of SDL's linear stretch of
// the enlarged picture, so the pixels are the same as the two passes it replaces.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/view/fill_rule.h"

namespace view {

// Pixels 0x00RRGGBB, rows `pitch` pixels apart.
struct PixelRows {
    uint32_t* data = nullptr;
    int pitch = 0;
};

class SharpScale {
public:
    // The picture's size and how it is shown; cheap when nothing changed.
    void Prepare(int pictureWidth, int pictureHeight, const Fill& fill);
    // Writes the shown picture, fill.width x fill.height pixels, from out's first row and
    // column; with `changed` (one flag a picture row), only the rows those rows show.
    void Draw(const uint32_t* picture, PixelRows out, const std::vector<uint8_t>* changed = nullptr);
    // The shown rows that Draw writes for these changed picture rows, as [first, end) spans.
    void ShownRows(const std::vector<uint8_t>& changed, std::vector<std::pair<int, int>>& spans) const;
    int Width() const { return fill_.width; }
    int Height() const { return fill_.height; }

private:
    // One output column or row: the two picture pixels it mixes and the second's weight of 128.
    struct Tap {
        int first = 0, second = 0;
        int weight = 0;
    };
    bool Shows(int y, const std::vector<uint8_t>* changed) const {
        const Tap& tap = rows_[size_t(y)];
        return !changed || (*changed)[size_t(tap.first)] || (*changed)[size_t(tap.second)];
    }
    void DrawBlocks(const uint32_t* picture, PixelRows out, const std::vector<uint8_t>* changed) const;
    void DrawSmooth(const uint32_t* picture, PixelRows out, const std::vector<uint8_t>* changed);

    int pictureWidth_ = 0, pictureHeight_ = 0;
    Fill fill_;
    std::vector<Tap> columns_, rows_;  // rows_ for whole factors too: each its picture row
    // A picture row's pixels spread into 16-bit lanes (blue, green, red, unused), so that a
    // weighted sum of two needs no masks: every lane stays below 128 x 255.
    std::vector<uint64_t> lanes_;
    // Two picture rows mixed along the width in such lanes, kept by the rows' parity: a
    // shown row mixes two neighbouring rows at most.
    std::vector<uint64_t> across_;
};

// A small picture (a note) scaled by nearest neighbour to w x h pixels at out, pixel for
// pixel as SDL's nearest stretch places them; only its first `visible` rows and columns are
// written (-1: all).
void StretchNearest(const uint32_t* picture, int width, int height, PixelRows out, int w, int h, int visibleW = -1,
                    int visibleH = -1);

}  // namespace view
