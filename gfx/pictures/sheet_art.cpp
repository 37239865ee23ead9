// Where each piece of art sits on the sheets.
#include "gfx/pictures/art.h"

namespace Module1::Art {

namespace {
#include "gfx/pictures/row0.inc"
#include "gfx/pictures/guardians.inc"
#include "gfx/pictures/bullets.inc"

// A guardian's bullet that is the guardian itself, short of one feature.
constexpr const char* kWithoutHalo = "O=. o=. Q=.";
// Applied last as a cell's changes, so R and r copy whatever C is at that point. If C has no ink
// yet, the entry is rejected and reported.
constexpr const char* kWithoutBadge = "R=C r=C";
}  // namespace

// Applied first for every cell, so a sprite's own legend or changes can override any of these
// entries.
const char* const kSharedLegend =
    "K=1c1420 W=ffffff w=c6cce0 s=ffe0c8 S=f0b498 E=1c1430 m=c83c50 B=6a3a24 "
    "O=ffe45a o=d8a020 Q=8a6000 Y=ffd840";

// Built once on the first call. Cells (0,5) and (1,5) use the same map and legend, and the second
// also hides O, o and Q. Row 13 is the same kind of pair with kWithoutBadge.
const std::vector<CellArt>& SheetArt() {
    static const std::vector<CellArt> art = {
        {0, 0, kShip, kShipLegend},
        {1, 0, kShot, kShotLegend},
        {2, 0, kExplosion, kExplosionLegend},
        {0, 1, kLawaquar, kLawaquarLegend},   {1, 1, kBall1, kBall1Legend},
        {0, 2, kRoyseek, kRoyseekLegend},     {1, 2, kBall2, kBall2Legend},
        {0, 3, kShogarla, kShogarlaLegend},   {1, 3, kBall3, kBall3Legend},
        {0, 4, kSawamy, kSawamyLegend},       {1, 4, kBall4, kBall4Legend},
        {0, 5, kSawamy, kSawamyLegend},       {1, 5, kSawamy, kSawamyLegend, kWithoutHalo},
        {0, 6, kLawsakky, kLawsakkyLegend},   {1, 6, kBall6, kBall6Legend},
        {0, 7, kTlooga, kTloogaLegend},       {1, 7, kBall7, kBall7Legend},
        {0, 8, kMootoo, kMootooLegend},       {1, 8, kBall8, kBall8Legend},
        {0, 9, kDawart, kDawartLegend},       {1, 9, kBall9, kBall9Legend},
        {0, 10, kFetcharno, kFetcharnoLegend}, {1, 10, kBall10, kBall10Legend},
        {0, 11, kArimo, kArimoLegend},        {1, 11, kBall11, kBall11Legend},
        {0, 12, kAdc723, kAdc723Legend},      {1, 12, kBall12, kBall12Legend},
        {0, 13, kSs98, kSs98Legend},          {1, 13, kSs98, kSs98Legend, kWithoutBadge},
    };
    // The reference stays valid for the whole run, because the vector is a function-local static.
    return art;
}

}  // namespace Module1::Art
