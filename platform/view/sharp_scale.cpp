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
    if (!fill.smooth || pictureWidth <= 0 || pictureHeight <= 0) return;
    MakeTaps(pictureWidth, fill.factor, fill.width, columns_);
    MakeTaps(pictureHeight, fill.factor, fill.height, rows_);
    across_.assign(size_t(2) * size_t(fill.width) * 4, 0);
}

void SharpScale::Draw(const uint32_t* picture, PixelRows out) {
    if (pictureWidth_ <= 0 || pictureHeight_ <= 0 || fill_.width <= 0 || fill_.height <= 0) return;
    if (fill_.smooth)
        DrawSmooth(picture, out);
    else
        DrawBlocks(picture, out);
}

void SharpScale::DrawBlocks(const uint32_t* picture, PixelRows out) const {
    const int k = fill_.factor;
    for (int y = 0; y < pictureHeight_; ++y) {
        const uint32_t* from = picture + size_t(y) * size_t(pictureWidth_);
        uint32_t* first = out.data + size_t(y) * size_t(k) * size_t(out.pitch);
        uint32_t* to = first;
        for (int x = 0; x < pictureWidth_; ++x, to += k) std::fill_n(to, k, from[x]);
        for (int copy = 1; copy < k; ++copy)
            std::memcpy(first + size_t(copy) * size_t(out.pitch), first, size_t(fill_.width) * sizeof(uint32_t));
    }
}

void SharpScale::DrawSmooth(const uint32_t* picture, PixelRows out) {
    const size_t lanes = size_t(fill_.width) * 4;
    int held[2] = {-1, -1};  // the picture row each half of across_ holds
    // A picture row mixed across into 16-bit blue, green, red and a spare lane, kept in the
    // half of across_ that its parity names: a shown row mixes two neighbouring rows at most.
    auto across = [&](int row) -> const uint16_t* {
        uint16_t* to = across_.data() + size_t(row & 1) * lanes;
        if (held[row & 1] == row) return to;
        held[row & 1] = row;
        const uint32_t* from = picture + size_t(row) * size_t(pictureWidth_);
        for (const Tap& tap : columns_) {
            const uint32_t a = from[tap.first], b = from[tap.second];
            const uint32_t wa = uint32_t(kOne - tap.weight), wb = uint32_t(tap.weight);
            const uint32_t redBlue = wa * (a & 0xff00ffu) + wb * (b & 0xff00ffu);
            const uint32_t green = wa * ((a >> 8) & 0xffu) + wb * ((b >> 8) & 0xffu);
            to[0] = uint16_t(redBlue & 0xffffu);
            to[1] = uint16_t(green);
            to[2] = uint16_t(redBlue >> 16);
            to[3] = 0;
            to += 4;
        }
        return to - lanes;
    };
    for (int y = 0; y < fill_.height; ++y) {
        const Tap& tap = rows_[size_t(y)];
        auto* __restrict to = reinterpret_cast<uint8_t*>(out.data + size_t(y) * size_t(out.pitch));
        const uint16_t* __restrict a = across(tap.first);
        if (tap.weight == 0 || tap.first == tap.second) {
            for (size_t i = 0; i < lanes; ++i) to[i] = uint8_t(a[i] >> 7);
            continue;
        }
        const uint16_t* __restrict b = across(tap.second);
        const uint32_t wa = uint32_t(kOne - tap.weight), wb = uint32_t(tap.weight);
        for (size_t i = 0; i < lanes; ++i) to[i] = uint8_t((wa * a[i] + wb * b[i]) >> 14);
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
