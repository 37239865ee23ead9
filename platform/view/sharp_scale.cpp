// One pass from the picture to the screen's pixels. Sharp bilinear mixes at most two
// picture pixels each way; with the weights in 128ths, every channel's sum of the four
// products is exact, so mixing across first and down second gives the same pixel as the
// other order, rounded (down) once at the end.
#include "platform/view/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace view {

namespace {

constexpr int kOne = 128;  // the weights' whole
constexpr int kHalf = 1 << 15;

// Where each of `shown` pixels takes its colour in a line of `picture` pixels enlarged
// `factor` times: the enlarged line's pixel centres mapped by 16.16 fixed point steps,
// lines beyond either end held at the end pixel.
template <typename Tap>
void MakeTaps(int picture, int factor, int shown, std::vector<Tap>& taps) {
    const int enlarged = picture * factor;
    const int step = int((uint32_t(enlarged) << 16) / uint32_t(shown));
    int at = int((int64_t(step) * kHalf + kHalf) >> 16) - kHalf;  // the first centre, less half a pixel
    taps.resize(size_t(shown));
    for (Tap& tap : taps) {
        if (at < 0) {
            tap = {0, 0, 0};
        } else if ((at >> 16) > enlarged - 2) {
            tap = {picture - 1, picture - 1, 0};
        } else {
            const int index = at >> 16;
            tap = {index / factor, (index + 1) / factor, (at >> 9) & (kOne - 1)};
        }
        at += step;
    }
}

}  // namespace

void SharpScale::Prepare(int pictureWidth, int pictureHeight, const Fill& fill) {
    if (pictureWidth == pictureWidth_ && pictureHeight == pictureHeight_ && fill.factor == fill_.factor &&
        fill.width == fill_.width && fill.height == fill_.height && fill.smooth == fill_.smooth)
        return;
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    fill_ = fill;
    columns_.clear();
    rows_.clear();
    if (pictureWidth <= 0 || pictureHeight <= 0 || fill.width <= 0 || fill.height <= 0) return;
    if (!fill.smooth) {
        rows_.resize(size_t(fill.height));
        for (int y = 0; y < fill.height; ++y) rows_[size_t(y)] = {y / fill.factor, y / fill.factor, 0};
        return;
    }
    MakeTaps(pictureWidth, fill.factor, fill.width, columns_);
    MakeTaps(pictureHeight, fill.factor, fill.height, rows_);
    lanes_.assign(size_t(pictureWidth), 0);
    across_.assign(size_t(2) * size_t(fill.width), 0);
}

void SharpScale::Draw(const uint32_t* picture, PixelRows out, const std::vector<uint8_t>* changed) {
    if (rows_.empty()) return;
    if (changed && changed->size() != size_t(pictureHeight_)) changed = nullptr;
    if (fill_.smooth)
        DrawSmooth(picture, out, changed);
    else
        DrawBlocks(picture, out, changed);
}

void SharpScale::ShownRows(const std::vector<uint8_t>& changed, std::vector<std::pair<int, int>>& spans) const {
    spans.clear();
    if (changed.size() != size_t(pictureHeight_)) {
        if (!rows_.empty()) spans.emplace_back(0, int(rows_.size()));
        return;
    }
    for (int y = 0; y < int(rows_.size()); ++y) {
        if (!Shows(y, &changed)) continue;
        if (!spans.empty() && spans.back().second == y)
            spans.back().second = y + 1;
        else
            spans.emplace_back(y, y + 1);
    }
}

void SharpScale::DrawBlocks(const uint32_t* picture, PixelRows out, const std::vector<uint8_t>* changed) const {
    const int k = fill_.factor;
    for (int y = 0; y < pictureHeight_; ++y) {
        if (changed && !(*changed)[size_t(y)]) continue;
        const uint32_t* from = picture + size_t(y) * size_t(pictureWidth_);
        uint32_t* first = out.data + size_t(y) * size_t(k) * size_t(out.pitch);
        uint32_t* to = first;
        for (int x = 0; x < pictureWidth_; ++x, to += k) std::fill_n(to, k, from[x]);
        for (int copy = 1; copy < k; ++copy)
            std::memcpy(first + size_t(copy) * size_t(out.pitch), first, size_t(fill_.width) * sizeof(uint32_t));
    }
}

void SharpScale::DrawSmooth(const uint32_t* picture, PixelRows out, const std::vector<uint8_t>* changed) {
    const size_t width = size_t(fill_.width), lanes = width * 4;
    int held[2] = {-1, -1};  // the picture row each half of across_ holds
    auto across = [&](int row) -> const uint16_t* {
        uint64_t* to = across_.data() + size_t(row & 1) * width;
        if (held[row & 1] != row) {
            held[row & 1] = row;
            const uint32_t* from = picture + size_t(row) * size_t(pictureWidth_);
            for (size_t x = 0; x < size_t(pictureWidth_); ++x) {
                const uint64_t p = from[x];
                lanes_[x] = (p & 0xffu) | ((p & 0xff00u) << 8) | ((p & 0xff0000u) << 16);
            }
            const uint64_t* spread = lanes_.data();
            for (size_t x = 0; x < width; ++x) {
                const Tap& tap = columns_[x];
                to[x] = uint64_t(kOne - tap.weight) * spread[tap.first] + uint64_t(tap.weight) * spread[tap.second];
            }
        }
        return reinterpret_cast<const uint16_t*>(to);
    };
    int lastPure = -1;  // the picture row the shown row above showed alone, when it did
    for (int y = 0; y < fill_.height; ++y) {
        const int drawnAbove = lastPure;
        lastPure = -1;
        if (!Shows(y, changed)) continue;
        const Tap& tap = rows_[size_t(y)];
        auto* __restrict to = reinterpret_cast<uint8_t*>(out.data + size_t(y) * size_t(out.pitch));
        if (tap.weight == 0 || tap.first == tap.second) {
            lastPure = tap.first;
            // A row showing one picture row alone is the same as the row above when that did too.
            if (drawnAbove == tap.first) {
                std::memcpy(to, out.data + size_t(y - 1) * size_t(out.pitch), width * sizeof(uint32_t));
                continue;
            }
            const uint16_t* __restrict a = across(tap.first);
            for (size_t i = 0; i < lanes; ++i) to[i] = uint8_t(a[i] >> 7);
            continue;
        }
        const uint16_t* __restrict a = across(tap.first);
        const uint16_t* __restrict b = across(tap.second);
        // (wa a + wb b) >> 14 in 16-bit steps, which vectorise twice as wide: with a = 128 a1 + a0
        // (and b alike) it is (wa a1 + wb b1 + ((wa a0 + wb b0) >> 7)) >> 7, exactly.
        const uint16_t wa = uint16_t(kOne - tap.weight), wb = uint16_t(tap.weight);
        for (size_t i = 0; i < lanes; ++i) {
            const uint16_t high = uint16_t(wa * uint16_t(a[i] >> 7) + wb * uint16_t(b[i] >> 7));
            const uint16_t low = uint16_t(wa * uint16_t(a[i] & 127u) + wb * uint16_t(b[i] & 127u));
            to[i] = uint8_t(uint16_t(high + uint16_t(low >> 7)) >> 7);
        }
    }
}

void StretchNearest(const uint32_t* picture, int width, int height, PixelRows out, int w, int h, int visibleW,
                    int visibleH) {
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0) return;
    const int rows = visibleH < 0 ? h : std::min(h, visibleH), columns = visibleW < 0 ? w : std::min(w, visibleW);
    const uint32_t stepX = (uint32_t(width) << 16) / uint32_t(w), stepY = (uint32_t(height) << 16) / uint32_t(h);
    uint32_t atY = stepY / 2;
    for (int y = 0; y < rows; ++y, atY += stepY) {
        const uint32_t* from = picture + size_t(atY >> 16) * size_t(width);
        uint32_t* to = out.data + size_t(y) * size_t(out.pitch);
        uint32_t atX = stepX / 2;
        for (int x = 0; x < columns; ++x, atX += stepX) to[x] = from[atX >> 16];
    }
}

}  // namespace view
