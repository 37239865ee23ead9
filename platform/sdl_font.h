#pragma once
// The game's face through SDL_ttf: a bold Japanese gothic found with fontconfig, or a bold
// fixed-pitch face in its place; points at 96 dpi; crisp glyphs; rendered lines cached.
#include <map>
#include <string>
#include <utility>

#include "platform/host.h"

namespace M_Function {

class SdlFont : public TextRasteriser {
public:
    SdlFont();
    ~SdlFont() override;
    // Finds and opens the face; false with a message when no usable face exists.
    bool Init(std::string& error);
    bool Raster(const std::string& text, int points, TextMask& out) override;
    // The face file chosen, for the glyph baker's report.
    const std::string& FacePath() const { return path_; }

private:
    void* FontFor(int points);  // TTF_Font*
    std::string path_;
    bool synthBold_ = true;
    std::map<int, void*> fonts_;
    std::map<std::pair<int, std::string>, TextMask> cache_;
};

}  // namespace M_Function
