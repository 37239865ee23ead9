// The note's place, one rule for both ways of drawing.
#include "platform/view/screen.h"

#include <algorithm>

namespace view {

// Places a note over the shown picture and clips rectangles to it. NotePlace scales both the
// margin and the note's size by the ratio of shown size to picture size, truncating the results.
// Visible keeps at's origin and cuts its size at shown's right and bottom edges, never below zero.
Rect NotePlace(const Rect& shown, int pictureWidth, int pictureHeight, int noteWidth, int noteHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    const double sx = double(shown.w) / pictureWidth, sy = double(shown.h) / pictureHeight;
    return {shown.x + int(kNoteMargin * sx), shown.y + int(kNoteMargin * sy), int(noteWidth * sx),
            int(noteHeight * sy)};
}

Rect Visible(const Rect& at, const Rect& shown) {
    return {at.x, at.y, std::max(0, std::min(at.w, shown.x + shown.w - at.x)),
            std::max(0, std::min(at.h, shown.y + shown.h - at.y))};
}

}  // namespace view
