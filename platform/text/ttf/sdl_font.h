#pragma once
// The game's face through SDL_ttf (which face: font_choice.h); points at 96 dpi; crisp
// glyphs; rendered lines cached.
#include <map>
#include <string>
#include <utility>

#include "platform/host.h"
#include "platform/text/ttf/font_choice.h"

namespace text {

class SdlFont : public M_Function::TextRasteriser {
public:
    SdlFont();
    ~SdlFont() override;
    // Opens the first candidate face that works; false with a message when none does.
    bool Init(std::string& error);
    // Opens this face (for review tools and tests); false with a message when it fails.
    bool Open(const FaceChoice& face, std::string& error);
    bool Raster(const std::string& text, int points, M_Function::TextMask& out) override;
    const FaceChoice& Face() const { return face_; }
    // The face file chosen, for the glyph baker's report.
    const std::string& FacePath() const { return face_.path; }

private:
    void* FontFor(int points);  // TTF_Font*
    bool StartRenderer(std::string& error);
    void CloseFonts();
    FaceChoice face_;
    std::map<int, void*> fonts_;
    std::map<std::pair<int, std::string>, M_Function::TextMask> cache_;
};

}  // namespace text
