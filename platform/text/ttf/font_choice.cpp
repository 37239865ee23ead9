// The game's face, found through fontconfig.
#include "platform/text/ttf/font_choice.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace text {

// Looks up each of a fixed list of candidate faces in fontconfig and reports the ones installed,
// best first. FindFace asks fontconfig to list the fonts matching a candidate's family and style,
// and takes the first listed entry that names a file. InstalledFaces runs FindFace over every
// candidate in table order, and ChooseFace keeps only the front of that result, so the order of
// the table is the fallback order.
const std::vector<FaceCandidate>& FaceCandidates() {
    static const std::vector<FaceCandidate> kCandidates = {
        {"BIZ UDGothic", "Bold", false},
        {"IPAGothic", "Regular", true},
        {"DejaVu Sans Mono", "Bold", false},
    };
    return kCandidates;
}

bool FindFace(const FaceCandidate& c, FcConfig* config, FaceChoice& out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(c.family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(c.style));
    // Only these properties are fetched for each listed font; the file and the face index are what
    // opening the face needs.
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* found = fields ? FcFontList(config, pattern, fields) : nullptr;
    bool ok = false;
    // A listing, not a best match: a face is taken only when it really is the one named.
    for (int i = 0; found && i < found->nfont && !ok; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        // When the index is missing, index keeps 0, the first face in the file.
        FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &index);
        out.family = c.family;
        // The file string belongs to the font set destroyed below; assigning it to a std::string
        // copies it before that happens.
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        out.synthBold = c.synthBold;
        ok = true;
    }
    if (found) FcFontSetDestroy(found);
    if (fields) FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    return ok;
}

std::vector<FaceChoice> InstalledFaces(FcConfig* config) {
    std::vector<FaceChoice> faces;
    // A null config means the system configuration, which FcInit must load first; if FcInit fails,
    // no faces are reported.
    if (!config && !FcInit()) return faces;
    for (const FaceCandidate& c : FaceCandidates()) {
        FaceChoice face;
        if (FindFace(c, config, face)) faces.push_back(face);
    }
    return faces;
}

bool ChooseFace(FaceChoice& out, FcConfig* config) {
    const auto faces = InstalledFaces(config);
    if (faces.empty()) return false;
    out = faces.front();
    return true;
}

std::string NoFaceMessage() {
    return "no usable font was found: install fonts-morisawa-bizud-gothic, fonts-ipafont-gothic "
           "or fonts-dejavu-core";
}

}  // namespace text
