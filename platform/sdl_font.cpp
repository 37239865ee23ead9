// The game's face on SDL_ttf, found through fontconfig.
#include "platform/sdl_font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace M_Function {

namespace {

// Sizes are given in points at 96 dots per inch, so SDL_ttf turns 12 points into 16 pixels (12 ×
// 96 / 72).
constexpr int kDpi = 96;
// Raster empties the whole line cache once it holds this many entries, so the cache never grows
// past 512.
constexpr size_t kCacheLimit = 512;

// fontconfig returns its nearest face even when the wanted one is absent, so family rejects a
// substitute.
struct Candidate {
    const char* pattern;
    const char* family;  // the match must really be this family
    bool synthBold;      // the face has no bold cut of its own
};

// A bold Japanese gothic first; a bold fixed-pitch face in its place.
const Candidate kCandidates[] = {
    {"IPAGothic", "IPAGothic", true},
    {"DejaVu Sans Mono:bold", "DejaVu Sans Mono", false},
};

// Returns the face's file path, or an empty string when parsing fails or the best match's first
// family name differs from c.family; both patterns are freed on every path.
std::string FindFace(const Candidate& c) {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(c.pattern));
    if (!pattern) return path;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(family), c.family) == 0) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

SdlFont::SdlFont() = default;

SdlFont::~SdlFont() {
    for (auto& [points, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
    if (TTF_WasInit()) TTF_Quit();
}

// Candidates are tried in order; the first whose file is found and opens at 14 points wins, and
// that size stays cached in fonts_.
bool SdlFont::Init(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("the font renderer could not start: ") + TTF_GetError();
        return false;
    }
    if (!FcInit()) {
        error = "fontconfig could not start";
        return false;
    }
    for (const Candidate& c : kCandidates) {
        path_ = FindFace(c);
        if (path_.empty()) continue;
        synthBold_ = c.synthBold;
        if (FontFor(14)) return true;
    }
    error = "no usable font was found: install fonts-ipafont-gothic (or fonts-dejavu-core)";
    return false;
}

// One font per point size, opened from path_ on first use and kept until destruction; a failed
// open is not cached, so the next call tries again.
void* SdlFont::FontFor(int points) {
    auto it = fonts_.find(points);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontDPI(path_.c_str(), points, kDpi, kDpi);
    if (!font) return nullptr;
    if (synthBold_) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    fonts_[points] = font;
    return font;
}

// Results are cached by size and text; empty text still yields a mask with lineHeight and zero
// width and height, and that mask is cached too.
bool SdlFont::Raster(const std::string& text, int points, TextMask& out) {
    const auto key = std::make_pair(points, text);
    auto hit = cache_.find(key);
    if (hit != cache_.end()) {
        out = hit->second;
        return true;
    }
    auto* font = static_cast<TTF_Font*>(FontFor(points));
    if (!font) return false;
    out = TextMask{};
    out.lineHeight = TTF_FontLineSkip(font);
    if (!text.empty()) {
        // Solid rendering: crisp, non-antialiased glyphs on an 8-bit surface (0 = background).
        SDL_Surface* s = TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return false;
        out.width = s->w;
        out.height = s->h;
        out.on.assign(size_t(s->w) * size_t(s->h), 0);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Rows step by pitch, which may exceed the width, but the mask packs width values per
            // row: pixel (2,1) of a 3-wide surface lands at on[5].
            const auto* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
            for (int x = 0; x < s->w; ++x) out.on[size_t(y) * size_t(s->w) + size_t(x)] = row[x] != 0;
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    if (cache_.size() >= kCacheLimit) cache_.clear();
    cache_.emplace(key, out);
    return true;
}

}  // namespace M_Function
