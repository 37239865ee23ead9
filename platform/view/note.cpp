// The note's look, one for every host.
#include "platform/view/note.h"

#include <algorithm>
#include <cstddef>

namespace view {

namespace {
// Draws a note band from a text mask in picture pixels, and copies that band into a picture.
// DrawNote pads the ink by kPad on every side on the blue ground, and widens the band to the
// picture's width less both margins. PutNote places the band with NotePlace at scale 1, that is
// kNoteMargin in from the top left corner, and clips it with Visible.
constexpr int kPad = 4;
constexpr uint32_t kNoteInk = 0xFFFFFFu;
constexpr uint32_t kNoteBlue = 0x0A1240u;  // the dialog's (10, 18, 64)
}  // namespace

NotePixels DrawNote(const std::vector<uint8_t>& ink, int inkWidth, int inkHeight, int pictureWidth) {
    NotePixels note;
    // An empty size, or a mask shorter than width*height, yields an empty note.
    if (inkWidth <= 0 || inkHeight <= 0 || ink.size() < size_t(inkWidth) * size_t(inkHeight)) return note;
    // For a 320-wide picture and 40-wide ink: max(40 + 8, 320 - 16) = 304.
    note.width = std::max(inkWidth + 2 * kPad, pictureWidth - 2 * kNoteMargin);
    note.height = inkHeight + 2 * kPad;
    note.pixels.assign(size_t(note.width) * size_t(note.height), kNoteBlue);
    for (int y = 0; y < inkHeight; ++y)
        for (int x = 0; x < inkWidth; ++x)
            if (ink[size_t(y) * size_t(inkWidth) + size_t(x)])
                note.pixels[size_t(y + kPad) * size_t(note.width) + size_t(x + kPad)] = kNoteInk;
    return note;
}

void PutNote(const NotePixels& note, uint32_t* picture, int pictureWidth, int pictureHeight) {
    const Rect at =
        NotePlace({0, 0, pictureWidth, pictureHeight}, pictureWidth, pictureHeight, note.width, note.height);
    const Rect seen = Visible(at, {0, 0, pictureWidth, pictureHeight});
    // Only the visible rows and columns are copied, so a note wider than the picture is cut at the
    // picture's right edge.
    for (int y = 0; y < seen.h; ++y)
        std::copy_n(note.pixels.data() + size_t(y) * size_t(note.width), seen.w,
                    picture + size_t(at.y + y) * size_t(pictureWidth) + size_t(at.x));
}

}  // namespace view
