#pragma once
// Which face the game's text uses: the one place that decides it, for the desktop and for
// any tool that bakes glyphs at build time (behaviour.md [face]). Found through fontconfig;
// no SDL here.
#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;  // NOLINT(bugprone-reserved-identifier): fontconfig's own name for it

namespace text {

struct FaceCandidate {
    const char* family;  // fontconfig must match exactly this family
    const char* style;   // and this style
    bool synthBold;      // no bold cut of its own: embolden when drawing
};

struct FaceChoice {
    std::string family;
    std::string path;
    int index = 0;  // the face within a collection file
    bool synthBold = false;
};

// Best first: a Japanese gothic with a real bold cut, then today's face emboldened, then a
// bold fixed-pitch face that every Debian desktop has.
const std::vector<FaceCandidate>& FaceCandidates();

// Looks up one face; false when this machine does not have it.
bool FindFace(const FaceCandidate& c, FcConfig* config, FaceChoice& out);

// The first candidate installed, looked up in config (nullptr: the system's).
bool ChooseFace(FaceChoice& out, FcConfig* config = nullptr);
// Every candidate installed, in order: the fallback chain as this machine has it.
std::vector<FaceChoice> InstalledFaces(FcConfig* config = nullptr);

// What to tell a player when no candidate is installed.
std::string NoFaceMessage();

}  // namespace text
