// The tunes: each tools/assets/tunes/NAME.txt becomes data/NAME.mid. A guardian's tune
// loops, so it must be long enough not to wear and short enough to come round; the ending
// plays once while the credits roll.
#include <cstdio>

#include "tools/assets/assets.h"
#include "tools/assets/midi_writer.h"
#include "tools/assets/tunes_io.h"
#include "tools/assets/tunes_notation.h"

namespace Assets {
namespace {

struct TuneFile {
    const char* name;
    double minSeconds, maxSeconds;
};

constexpr TuneFile kTuneFiles[] = {
    {"bgm1", 45, 90}, {"bgm2", 45, 90}, {"bgm3", 45, 90}, {"bgm4", 45, 90},
    {"bgm5", 45, 90}, {"bgm6", 35, 50}, {"bgm7", 45, 90}};

}  // namespace

bool WriteTunes(const std::string& sourceDir, const std::string& outDir) {
    bool ok = true;
    for (const auto& f : kTuneFiles) {
        const std::string source = sourceDir + "/tunes/" + f.name + ".txt";
        std::string text;
        if (!Tunes::LoadText(source, text)) {
            ok = false;
            continue;
        }
        try {
            const Tunes::Tune tune = Tunes::ParseTune(text, source);
            const double seconds = Tunes::TuneSeconds(tune);
            if (seconds < f.minSeconds || seconds > f.maxSeconds) {
                std::fprintf(stderr, "%s: the tune lasts %.1f s, it should last %.0f to %.0f s\n",
                             source.c_str(), seconds, f.minSeconds, f.maxSeconds);
                ok = false;
                continue;
            }
            ok = Tunes::SaveFile(outDir + "/" + f.name + ".mid", Tunes::WriteMidi(tune)) && ok;
        } catch (const Tunes::NotationError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ok = false;
        }
    }
    return ok;
}

}  // namespace Assets
