// Text output with a transparent background, the palette, the text presets the screens
// share, and the interlaced strip transitions.
#include "gfx/text.h"

#include "gfx/surfaces.h"
#include "platform/m_function.h"

namespace Module1 {

namespace {
// Each transition step covers a band of this many rows; kStrips is the field height divided by it,
// so the bands reach the bottom only when the height is a multiple of 8.
constexpr int kStripHeight = 8;
constexpr int kStrips = kFieldHeight / kStripHeight;  // 48
// Milliseconds per strip, so one full transition of 48 strips waits about 1.2 seconds in all, plus
// the drawing.
constexpr int kStripWait = 25;
}  // namespace

uint32_t QBColor(int n) {
    static const uint32_t kPalette[16] = {
        RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(0, 128, 0),   RGB(0, 128, 128),
        RGB(128, 0, 0),     RGB(128, 0, 128),   RGB(128, 128, 0), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(0, 0, 255),     RGB(0, 255, 0),   RGB(0, 255, 255),
        RGB(255, 0, 0),     RGB(255, 0, 255),   RGB(255, 255, 0), RGB(255, 255, 255),
    };
    // Masking with 15 maps any n onto the sixteen entries; for example 26 reads entry 10 and -1
    // reads entry 15.
    return kPalette[n & 15];
}

void Print(Surface& s, const std::string& text) {
    M_Function::TextMask mask;
    M_Function::NoteText(s.name, s.CurrentX, s.CurrentY, s.ForeColor, s.FontSize, text);
    // Only pixels set in the glyph mask are written, so whatever lies under the text shows
    // through; pixels falling outside the surface are skipped one at a time rather than dropping
    // the whole string.
    if (M_Function::RasterText(text, s.FontSize, mask)) {
        for (int y = 0; y < mask.height; ++y) {
            const int py = s.CurrentY + y;
            if (py < 0 || py >= s.height) continue;
            for (int x = 0; x < mask.width; ++x) {
                const int px = s.CurrentX + x;
                if (px < 0 || px >= s.width) continue;
                if (mask.on[size_t(y) * size_t(mask.width) + size_t(x)]) s.Pixel(px, py) = s.ForeColor;
            }
        }
        // The surface is marked changed only when the text was rasterised.
        s.changed = true;
    }
    // Like a line-ending print, the next Print starts at the left edge one line lower, whatever x
    // this text began at.
    s.CurrentX = 0;
    s.CurrentY += mask.lineHeight;
}

void SetPaletteText(int n) {
    frmMain.ForeColor = QBColor(n);
    frmMain.FontSize = 14;
}

void SetPaletteLine(int n) {
    SetPaletteText(n);
    frmMain.CurrentX = 10;
}

void SetBigText(int r, int b) {
    frmMain.ForeColor = RGB(r, 255, b);
    frmMain.FontSize = 24;
}

void SetReadyText() {
    SetBigText(255, 255);
    frmMain.CurrentX = 50;
    frmMain.CurrentY = 200;
}

void WaitNextLine(int ms) {
    M_Function::Wait(ms);
    frmMain.CurrentX = 10;
}

void PrintQuotedName(const std::string& name) {
    Print(frmMain, "\"" + name + "\".");
}

void ClearWindow() {
    FillBox(frmMain, 0, 0, kFieldWidth, kFieldHeight, RGB(0, 0, 0));
}

// With 48 strips, steps 0..23 give strips 0, 2, ..., 46 and steps 24..47 give 47, 45, ..., 1, so
// every strip is handled exactly once.
int StripAtStep(int step) {
    // Even strips top-down, then odd strips bottom-up.
    return step < kStrips / 2 ? 2 * step : (kStrips - 1) - 2 * (step - kStrips / 2);
}

void WipeToBlack() {
    for (int step = 0; step < kStrips; ++step) {
        const int top = StripAtStep(step) * kStripHeight;
        // FillBox takes the right and bottom edges (exclusive), not a size, so this blackens rows
        // top to top + 7.
        FillBox(frmMain, 0, top, kFieldWidth, top + kStripHeight, RGB(0, 0, 0));
        // The wait presents the changed image before the time runs.
        M_Function::Wait(kStripWait);
    }
}

void RevealFrame() {
    for (int step = 0; step < kStrips; ++step) {
        const int top = StripAtStep(step) * kStripHeight;
        // BltCopy takes a width and height here, unlike FillBox's edges; each band comes from the
        // same rows of picBack, so the finished reveal matches picBack.
        BltCopy(picBack, 0, top, kFieldWidth, kStripHeight, frmMain, 0, top);
        // Each band is presented before the wait, so the interlaced build-up is seen step by step.
        M_Function::RefreshWindow();
        M_Function::Wait(kStripWait);
    }
}

}  // namespace Module1
