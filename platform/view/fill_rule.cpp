// The fill rule: whole factors first, sharp bilinear when they leave too much unused.
#include "platform/view/fill_rule.h"

#include <algorithm>
#include <cstdint>

namespace view {

int WholeFactor(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
    return std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
}

Fill FillArea(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    Fill fill;
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return fill;
    const int k = WholeFactor(areaWidth, areaHeight, pictureWidth, pictureHeight);
    const bool fits = pictureWidth * k <= areaWidth && pictureHeight * k <= areaHeight;
    // The limiting side is the one the picture reaches first as it grows. Compared in
    // integers (w * H against W * h) so every host decides the same way.
    const bool widthLimits = int64_t(areaWidth) * pictureHeight <= int64_t(areaHeight) * pictureWidth;
    const int limitSide = widthLimits ? areaWidth : areaHeight;
    const int wholeSide = (widthLimits ? pictureWidth : pictureHeight) * k;
    if (fits && wholeSide >= kWholeFactorShare * limitSide) {
        fill.factor = k;
        fill.width = pictureWidth * k;
        fill.height = pictureHeight * k;
        return fill;
    }
    // Fill the limiting side exactly and keep the shape, rounding the other side.
    fill.smooth = true;
    fill.factor = fits ? k + 1 : 1;
    if (widthLimits) {
        fill.width = areaWidth;
        fill.height = int((int64_t(areaWidth) * pictureHeight + pictureWidth / 2) / pictureWidth);
        fill.height = std::min(fill.height, areaHeight);
    } else {
        fill.height = areaHeight;
        fill.width = int((int64_t(areaHeight) * pictureWidth + pictureHeight / 2) / pictureHeight);
        fill.width = std::min(fill.width, areaWidth);
    }
    fill.width = std::max(fill.width, 1);
    fill.height = std::max(fill.height, 1);
    return fill;
}

}  // namespace view
