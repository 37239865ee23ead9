#pragma once
// Where a host's picture goes: a window's pixels, filled by the fill rule, with a short note
// over the picture. Two backends: the window's own pixels in software (sdl_surface/) and a
// graphics card through SDL's renderer (sdl_gpu/); each draws the same pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace view {

// Pixels 0x00RRGGBB, rows without gaps.
struct Picture {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    // Shows the picture by the fill rule, and the note (when it has pixels) near the
    // picture's top left corner at the picture's scale. `whole`: the bars too, as after an
    // exposure; a new size always redraws them. False when drawing failed.
    virtual bool Show(Picture picture, Picture note, bool whole) = 0;
    // Where the picture is in the window, in the window's pixels, as last shown.
    virtual Rect Shown() const = 0;
    // Draws as Show does and reads the whole window's pixels back, 0x00RRGGBB: what the
    // player sees, for a test to compare the two ways of drawing.
    virtual bool Capture(Picture picture, Picture note, std::vector<uint32_t>& pixels, int& width, int& height) = 0;
    // What draws: "software", or the name of SDL's renderer.
    virtual std::string Name() const = 0;
};

// Picture pixels between a note and the picture's edges.
constexpr int kNoteMargin = 8;

// The note's place over a picture shown at `shown`: kNoteMargin of the picture's pixels in
// from its top left corner, scaled with it (what lies beyond the picture is not drawn: Visible).
Rect NotePlace(const Rect& shown, int pictureWidth, int pictureHeight, int noteWidth, int noteHeight);
// The part of `at` within `shown`, from at's top left corner.
Rect Visible(const Rect& at, const Rect& shown);

}  // namespace view
