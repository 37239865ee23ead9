#pragma once
// The five backdrop scenes, one mood per guardian group. Each paints the whole canvas.
#include "tools/assets/backdrop_paint.h"

namespace Assets {
void PaintStarryHills(Canvas& c);  // bg01
void PaintDuskClouds(Canvas& c);   // bg02
void PaintForest(Canvas& c);       // bg03
void PaintDeepWater(Canvas& c);    // bg04
void PaintNebula(Canvas& c);       // bg05
}  // namespace Assets
