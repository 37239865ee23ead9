// Text from the glyphs baked at build time from the desktop's face and renderer, carried
// inside the program (cmake/embed_bytes.cmake): no font to find, the same pixels.
#include "platform/text/game_font.h"

#include <cstdint>
#include <vector>

#include "platform/text/baked/baked_font.h"

extern const unsigned char zx_baked_glyphs[];
extern const unsigned long long zx_baked_glyphs_size;

namespace text {

std::unique_ptr<M_Function::TextRasteriser> OpenGameFont(std::string& error) {
    auto font = std::make_unique<text::BakedFont>();
    const std::vector<uint8_t> table(zx_baked_glyphs, zx_baked_glyphs + zx_baked_glyphs_size);
    if (!font->Load(table, error)) {
        error = "the program's text glyphs are damaged: " + error;
        return nullptr;
    }
    return font;
}

}  // namespace text
