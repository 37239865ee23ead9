// zandorax-shots OUTDIR: the README's screenshots, made by the game's own drawing code.
// Whole games run on the scripted host with the real font and the real backdrops while the
// test bot plays; the window's picture is saved at three moments: the title, a fight in
// area 12, and the ending's credits. So the pictures stay true to the game as it is.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "flow/flow.h"
#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "platform/text/ttf/sdl_font.h"
#include "rules/world_state.h"
#include "testing/bot.h"
#include "tools/common/picture_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kZoom = 2;

// The scripted host, but with the backdrops decoded from the built data folder.
class ShotHost : public scripted::ScriptedHost {
public:
    bool LoadPicture(const std::string& path, M_Function::Image& out, std::string& error) override {
        scripted::ScriptedHost::LoadPicture(path, out, error);  // keeps the log the flow expects
        return Tools::ReadPicture(path, out, error);
    }
};

bool Save(const fs::path& path) {
    std::string error;
    const bool ok = Tools::WritePng(Module1::frmMain, kZoom, path.string(), error);
    if (ok) std::printf("wrote %s\n", path.string().c_str());
    else std::fprintf(stderr, "zandorax-shots: cannot write %s: %s\n", path.string().c_str(), error.c_str());
    return ok;
}

// One game from Main: area is chosen on the title (with the area select when above 0);
// shoot is asked before every wait and saves what it wants, returning true when done.
bool PlayUntil(text::SdlFont& font, const std::string& programDir, int area, bool oneHit,
               const std::function<bool(scripted::ScriptedHost&)>& shoot) {
    ShotHost host;
    host.SetProgramDir(programDir);
    host.SetRasteriser(&font);
    M_Function::UseHost(&host);
    bool done = false;
    FlowTest::AttachBot(host, {.oneHitGuardians = oneHit, .stopWhen = [&] { return done; }});
    auto bot = host.beforeWait;
    bool chosen = false;
    host.beforeWait = [&](scripted::ScriptedHost& h) {
        bot(h);
        if (!done) done = shoot(h);
        const std::string last = h.texts.empty() ? "" : h.texts.back().text;
        if (!chosen && last == Module1::kMakerNotice[1]) {
            chosen = true;
            std::vector<int> keys{M_Function::VK_SPACE};
            if (area > 0) {
                h.QueueAnswer(std::to_string(area));
                keys = {M_Function::VK_SHIFT, M_Function::VK_LEFT};
            }
            for (int vk : keys) {
                // At once: the bot may hold Space here, and Shift with Left wins over it.
                h.ScheduleKey(h.NowMs(), vk, true);
                h.ScheduleKey(h.NowMs() + 60, vk, false);
            }
        }
    };
    try {
        Module1::Main();
    } catch (const scripted::ProgramEnded&) {
    } catch (const scripted::ProgramFailed& f) {
        std::fprintf(stderr, "zandorax-shots: %s\n", f.message.c_str());
        return false;
    }
    M_Function::UseHost(nullptr);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandorax-shots OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    char* base = SDL_GetBasePath();
    const std::string programDir = base ? base : ".";
    SDL_free(base);
    text::SdlFont font;
    std::string error;
    if (!font.Init(error)) {
        std::fprintf(stderr, "zandorax-shots: %s\n", error.c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    bool ok = true;
    bool title = false;
    int fightFrames = 0;
    ok &= PlayUntil(font, programDir, 12, false, [&](scripted::ScriptedHost& h) {
        const std::string last = h.texts.empty() ? "" : h.texts.back().text;
        if (!title && last == Module1::kMakerNotice[1]) title = Save(out / "title.png");
        // Well into the fight, when the guardian has bullets in the air.
        if (Module1::PlayState == Module1::kInPlay && Module1::AreaNo == 12 && ++fightFrames >= 60) {
            int flying = 0;
            for (int i = 0; i < 20; ++i) flying += Module1::BulletOn[i] != 0;
            if (flying >= 4 || fightFrames > 400) return Save(out / "fight.png");
        }
        return false;
    });
    ok &= title;
    ok &= PlayUntil(font, programDir, 45, true, [&](scripted::ScriptedHost& h) {
        const std::string last = h.texts.empty() ? "" : h.texts.back().text;
        return last == " PUSH SPACE TO TITLE" && Save(out / "ending.png");
    });
    IMG_Quit();
    return ok ? 0 : 1;
}
