#pragma once
// A short note over the picture (the sound switched off or on), one look and one timing for
// every host: drawn by the host, never into the game's own pictures.
#include <cstdint>
#include <vector>

#include "platform/view/screen.h"

namespace view {

// How long a note stays; the longer one is said as the game starts with the sound off.
constexpr double kNoteMs = 1500;
constexpr double kStartNoteMs = 3000;
// The text's size in points.
constexpr int kNotePoints = 12;

// The sound switch's words.
inline const char* SoundNote(bool muted) { return muted ? "SOUND OFF" : "SOUND ON"; }

struct NotePixels {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows without gaps
    int width = 0, height = 0;
};

// White text (a mask of the text's pixels, one byte each, set where it is ink) on the
// dialog's blue, in the picture's own pixels: a band across the picture (as wide as the
// picture less its margins, or the text if wider), so that it hides whatever it covers
// whole, the status line's "TRIAL" and its number, rather than part of it.
NotePixels DrawNote(const std::vector<uint8_t>& ink, int inkWidth, int inkHeight, int pictureWidth);

// Puts the note into the picture at its place, at the picture's own scale: for a host that
// hands the picture on to be scaled (the page), where NotePlace scaled is the same place.
void PutNote(const NotePixels& note, uint32_t* picture, int pictureWidth, int pictureHeight);

}  // namespace view
