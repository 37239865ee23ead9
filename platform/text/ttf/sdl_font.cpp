// The game's face on SDL_ttf, found through fontconfig.
#include "platform/text/ttf/sdl_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace text {

namespace {

// Renders text through SDL_ttf into masks of one byte per pixel, using a face picked from the
// installed candidates. Init starts SDL_ttf and tries each installed face in turn until one opens
// at 14 points. FontFor then opens, and keeps, one font handle per point size, and Raster renders
// a line with that handle, caching each (points, text) result. Opening a face calls CloseFonts,
// which drops both the handles and the cached masks, since both depend on the face.
constexpr int kDpi = 96;
// When the cache reaches this many lines it is emptied whole rather than trimmed.
constexpr size_t kCacheLimit = 512;

}  // namespace

SdlFont::SdlFont() = default;

SdlFont::~SdlFont() {
    CloseFonts();
    if (TTF_WasInit()) TTF_Quit();
}

void SdlFont::CloseFonts() {
    for (auto& [points, font] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts_.clear();
    cache_.clear();
}

bool SdlFont::StartRenderer(std::string& error) {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    error = std::string("the font renderer could not start: ") + TTF_GetError();
    return false;
}

bool SdlFont::Init(std::string& error) {
    if (!StartRenderer(error)) return false;
    // A face that is listed but will not open gives way to the next one.
    for (const FaceChoice& face : InstalledFaces()) {
        if (Open(face, error)) return true;
    }
    error = NoFaceMessage();
    return false;
}

bool SdlFont::Open(const FaceChoice& face, std::string& error) {
    if (!StartRenderer(error)) return false;
    CloseFonts();
    face_ = face;
    // A probe at 14 points: the face counts as opened only if SDL_ttf can actually load it.
    if (FontFor(14)) return true;
    error = "cannot open the font " + face.path + ": " + TTF_GetError();
    return false;
}

void* SdlFont::FontFor(int points) {
    auto it = fonts_.find(points);
    if (it != fonts_.end()) return it->second;
    // Each point size is its own TTF_Font at 96 dpi on both axes. A failed open is not remembered,
    // so the next call tries it again.
    TTF_Font* font = TTF_OpenFontIndexDPI(face_.path.c_str(), points, face_.index, kDpi, kDpi);
    if (!font) return nullptr;
    // A face without a bold cut of its own is emboldened through SDL_ttf's bold style.
    if (face_.synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    fonts_[points] = font;
    return font;
}

bool SdlFont::Raster(const std::string& text, int points, M_Function::TextMask& out) {
    const auto key = std::make_pair(points, text);
    auto hit = cache_.find(key);
    if (hit != cache_.end()) {
        out = hit->second;
        return true;
    }
    auto* font = static_cast<TTF_Font*>(FontFor(points));
    if (!font) return false;
    out = M_Function::TextMask{};
    // Even an empty line reports the font's line skip, with a 0x0 mask.
    out.lineHeight = TTF_FontLineSkip(font);
    if (!text.empty()) {
        // Solid rendering: crisp, non-antialiased glyphs on an 8-bit surface (0 = background).
        SDL_Surface* s = TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        // A failed render returns false with out only partly filled and nothing cached.
        if (!s) return false;
        out.width = s->w;
        out.height = s->h;
        out.on.assign(size_t(s->w) * size_t(s->h), 0);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Source rows are stepped by pitch, which may be wider than w, while the mask is
            // packed without gaps.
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

}  // namespace text
