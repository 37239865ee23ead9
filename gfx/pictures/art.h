#pragma once
// The built-in sprite art. Each cell of the sheets is a pixel map written as text, one
// character per pixel and 32 lines of 32, so that a change to a sprite reads in a diff.
// A legend maps characters to colours; '.' is always transparent.
#include <string>
#include <vector>

#include "gfx/surface.h"

namespace Module1::Art {

constexpr int kCell = 32;
constexpr int kSheetColumns = 3;
constexpr int kSheetRows = 14;
constexpr int kSheetWidth = kCell * kSheetColumns;
constexpr int kSheetHeight = kCell * kSheetRows;
constexpr int kLogoWidth = 224;
constexpr int kLogoHeight = 112;

// Legend text: entries "X=rrggbb" (a colour), "X=." (transparent) or "X=Y" (whatever Y
// is at that point), separated by blanks. Later entries win over earlier ones.
struct CellArt {
    int column;
    int row;
    const char* map;               // 32 lines of 32 characters; a leading newline is ignored
    const char* legend;            // the sprite's own colours, on top of the shared legend
    const char* changes = nullptr; // applied last: how a variant differs from its original
};

// Colours every sprite may use: outline, skin, eyes, whites.
extern const char* const kSharedLegend;

// Every drawn cell of the two sheets; cells not listed are blank.
const std::vector<CellArt>& SheetArt();

// What is wrong with the art (a map of the wrong size, a character the legend lacks, a
// malformed legend entry, a cell outside the sheet); empty when all is well.
std::vector<std::string> CheckSheetArt();

// Fills the cell's 32 x 32 rectangle on both sheets: white colour and black mask where
// transparent, the ink and a white mask elsewhere. A character the legend lacks is drawn
// magenta so that it shows in review.
void PaintCell(const CellArt& art, Surface& colour, Surface& mask);

// The title lettering on its field, onto a 224 x 112 surface.
void DrawTitleLogo(Surface& logo);

}  // namespace Module1::Art
