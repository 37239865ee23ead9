#pragma once
// Text output with a transparent background, the palette, the presets the screens share,
// and the strip transitions.
#include <string>

#include "gfx/surface.h"

namespace Module1 {

// Every point size the game prints with (the web page bakes its glyphs at these).
constexpr int kTextPoints[] = {12, 14, 24};

// The four palette entries the game uses (10 green, 11 cyan, 14 yellow, 15 white).
uint32_t QBColor(int n);

// Draws text at the surface's current position in its colour and size; only glyph pixels
// change. Afterwards CurrentX = 0 and CurrentY moves down one line.
void Print(Surface& s, const std::string& text);

// Presets, all on the window.
void SetPaletteText(int n);            // colour n, size 14
void SetPaletteLine(int n);            // SetPaletteText(n), x = 10
void SetBigText(int r, int b);         // colour (r, 255, b), size 24
void SetReadyText();                   // white, size 24, at (50, 200)
void WaitNextLine(int ms);             // Wait(ms), then x = 10
void PrintQuotedName(const std::string& name);  // "NAME". on one line

void ClearWindow();   // whole window black at once
void WipeToBlack();   // 48 strips to black, 25 ms each
void RevealFrame();   // 48 strips of picBack to the window, 25 ms each

// Strip k handled at step i (0-based) of either transition.
int StripAtStep(int step);

}  // namespace Module1
