#pragma once
// How big the picture is shown in an area of the screen, the same rule for every host:
// the largest whole factor while it fills most of the area, so pixels stay square and
// crisp; otherwise one whole factor more with nearest neighbour, then smoothly down to
// fill the area ("sharp bilinear"), so the picture uses the screen with even pixels.
namespace view {

struct Fill {
    int factor = 1;   // whole factor the picture is first scaled by, nearest neighbour
    int width = 0;    // the size it is shown at, within the area, centred in it
    int height = 0;
    bool smooth = false;  // the last step scales down smoothly: width, height are not factor x picture
};

// A whole factor is kept while it fills at least this share of the area's limiting side.
constexpr double kWholeFactorShare = 0.75;

// The area and the picture in pixels; an area smaller than the picture fits it smoothly.
Fill FillArea(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The largest whole factor at which the picture fits the area (at least 1).
int WholeFactor(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

}  // namespace view
