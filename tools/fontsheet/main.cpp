// zandorax-fontsheet OUTDIR [FAMILY:STYLE[:synth]...]: renders the game's texts at the sizes
// it prints them, exactly as the game rasterises them, once per face, for choosing and
// reviewing the game's face. Without faces named: every candidate this machine has.
// Writes OUTDIR/<family>.png, three times enlarged, light text on the game's dark ground.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/version.h"
#include "gfx/surface.h"
#include "platform/text/ttf/font_choice.h"
#include "platform/text/ttf/sdl_font.h"
#include "tools/common/picture_files.h"

namespace {

using Module1::RGB;
using Module1::Surface;
namespace fs = std::filesystem;

// WritePng turns each sheet pixel into a 3 x 3 block.
constexpr int kZoom = 3;
// Sheet width before zooming; the text starts 4 pixels in, so ink beyond 252 pixels is cut off.
constexpr int kWidth = 256;
constexpr uint32_t kGround = RGB(8, 8, 24);

struct Sample {
    int points;
    uint32_t colour;
    std::string text;
};

// Builds the samples in drawing order: 12 lines at 12 points, 22 at 14 points and 6 at 24 points,
// 40 in all.
std::vector<Sample> Samples() {
    std::vector<Sample> s;
    const uint32_t white = RGB(255, 255, 255), yellow = RGB(255, 255, 0), green = RGB(0, 255, 0),
                   cyan = RGB(0, 255, 255);
    // The status line, the smallest text, over every guardian's name.
    for (const char* name : {"LAWAQUAR", "ROYSEEK", "SHOGARLA", "SAWAMY", "LAWSAKKY", "TLOOGA",
                             "MOOTOO", "DAWART", "FETCHARNO", "ARIMO", "ADC-723"}) {
        s.push_back({12, white, std::string("AREA 48   VS ") + name});
    }
    s.push_back({12, white, "TRIAL 1234"});
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the version line is one literal joined with the macro
    for (const char* t : {"THE OLD STYLE GAME", "VERSION " ZANDORAX_VERSION, "SPACE KEY : NEW START",
                          "  ESC KEY : EXIT GAME", "(C) 2024  MURANDO", "FREE GAME, SHARE IT!", "IT IS NECESSARY",
                          "FROM THIS WORLD.", "GUARDIAN :", "\"LAWAQUAR\".", "GOOD LUCK!", "YOU DEFEATED ",
                          "CONGRATURATIONS!", "YOUR TRIAL COUNT: 7", "   [ ZANDORAX ]  ", "      VEDA SORIN",
                          "THANK YOU FOR PLAYING.", " PUSH SPACE TO TITLE", "SECRET CODE: QWMZ8KX3", "SPACE KEY : TRY AGAIN",
                          "SHIFT KEY : GIVE UP", "INPUT AREA NUMBER (0-40)"}) {
        // Lines that begin with a space are drawn cyan and the rest white; "  ESC KEY : EXIT GAME"
        // comes out cyan.
        s.push_back({14, t[0] == ' ' ? cyan : white, t});
    }
    for (const char* t : {"AREA 48", "VS FETCHARNO", "READY GO!", "PAUSE", "AREA CLEAR", "GAME OVER"}) {
        // Only "VS FETCHARNO" starts with 'V', so it is the one green line; the others are yellow.
        s.push_back({24, t[0] == 'V' ? green : yellow, t});
    }
    return s;
}

// Works in two passes: it rasterises every sample first to learn the sheet's height, then draws
// them.
bool Render(const text::FaceChoice& face, const fs::path& out) {
    text::SdlFont font;
    std::string error;
    if (!font.Open(face, error)) {
        std::fprintf(stderr, "zandorax-fontsheet: %s\n", error.c_str());
        return false;
    }
    const auto samples = Samples();
    std::vector<M_Function::TextMask> masks(samples.size());
    // The first line starts at y = 2, and this leaves 2 more pixels below the last one.
    int height = 4;
    for (size_t i = 0; i < samples.size(); ++i) {
        // A failed raster returns false without printing anything here.
        if (!font.Raster(samples[i].text, samples[i].points, masks[i])) return false;
        height += masks[i].lineHeight;
    }
    Surface sheet;
    sheet.Resize(kWidth, height);
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), kGround);
    int y = 2;
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto& m = masks[i];
        // Mask pixels that fall outside the sheet are skipped.
        for (int my = 0; my < m.height && y + my < height; ++my) {
            for (int mx = 0; mx < m.width && 4 + mx < kWidth; ++mx) {
                // Only set mask pixels are painted; the rest keep the ground colour.
                if (m.on[size_t(my) * size_t(m.width) + size_t(mx)]) sheet.Pixel(4 + mx, y + my) = samples[i].colour;
            }
        }
        y += m.lineHeight;
    }
    if (!Tools::WritePng(sheet, kZoom, out.string(), error)) {
        std::fprintf(stderr, "zandorax-fontsheet: cannot write %s: %s\n", out.string().c_str(), error.c_str());
        return false;
    }
    // One tab-separated line per sheet: the file, the family (marked when the bold is synthetic),
    // and the face's file path.
    std::printf("%s\t%s%s\t%s\n", out.string().c_str(), face.family.c_str(), face.synthBold ? " (emboldened)" : "",
                face.path.c_str());
    return true;
}

// "FAMILY:STYLE[:synth]" as fontconfig finds it.
bool Lookup(const std::string& spec, text::FaceChoice& face) {
    // Here "Sans:Bold:synth" gives a = 4 and b = 9, so family is "Sans", style "Bold" and synth is
    // true. "Sans" alone has no colon, which gives style "Regular" and synth false. With
    // "Sans:Bold", b is npos and substr takes the rest of the string.
    const size_t a = spec.find(':');
    const size_t b = a == std::string::npos ? a : spec.find(':', a + 1);
    const std::string family = spec.substr(0, a);
    const std::string style = a == std::string::npos ? "Regular" : spec.substr(a + 1, b - a - 1);
    // The c_str() pointers belong to the local strings, so they are valid only until this function
    // returns.
    const text::FaceCandidate c{family.c_str(), style.c_str(), b != std::string::npos};
    return text::FindFace(c, nullptr, face);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zandorax-fontsheet OUTDIR [FAMILY:STYLE[:synth]...]\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    // A failure here is not reported; it shows up when the PNGs cannot be written.
    fs::create_directories(dir, ec);
    std::vector<text::FaceChoice> faces;
    for (int i = 2; i < argc; ++i) {
        text::FaceChoice face;
        if (!Lookup(argv[i], face)) {
            std::fprintf(stderr, "zandorax-fontsheet: no face %s on this machine\n", argv[i]);
            return 1;
        }
        faces.push_back(face);
    }
    // With no faces named, every installed candidate is rendered.
    if (argc == 2) faces = text::InstalledFaces();
    bool ok = true;
    for (size_t i = 0; i < faces.size(); ++i) {
        // The 1-based index keeps file names distinct when two faces share a family; spaces become
        // underscores, so "3-Some_Face.png".
        std::string name = std::to_string(i + 1) + "-" + faces[i].family + (faces[i].synthBold ? "-emboldened" : "");
        for (char& c : name) c = c == ' ' ? '_' : c;
        // Render comes before && ok, so every face is still rendered after an earlier one fails.
        ok = Render(faces[i], dir / (name + ".png")) && ok;
    }
    return ok ? 0 : 1;
}
