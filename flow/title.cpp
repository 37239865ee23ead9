// The title screen: logo, texts and the player's choice of a new game, the area select
// or the end of the program.
#include <string>

#include "flow/flow.h"
#include "flow/music.h"
#include "flow/print_at.h"
#include "gfx/surfaces.h"
#include "gfx/text.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "tables/tables.h"

namespace Module1 {

using namespace M_Function;

const char* const kMakerNotice[2] = {
    "(C) 2024  MURANDO",
    "FREE GAME, SHARE IT!",
};

namespace {

enum class TitleChoice { None, NewStart, Exit, AreaStart };

void DrawTitleScreen() {
    ClearWindow();
    BltCopy(picTitle, 0, 0, 224, 112, frmMain, 16, 70);
    SetPaletteText(14);
    PrintAt(30, 40, "THE OLD STYLE GAME");
    SetPaletteText(10);
    PrintAt(100, 190, std::string("VERSION ") + kVersionText);
    SetPaletteText(15);
    PrintAt(10, 230, "SPACE KEY : NEW START");
    PrintAt(10, 250, "  ESC KEY : EXIT GAME");
    SetPaletteText(11);
    PrintAt(45, 300, kMakerNotice[0]);
    PrintAt(20, 320, kMakerNotice[1]);
    RefreshWindow();
}

// A Space or Esc still held from the screen before must be let go and pressed again.
// No events are handled here (behaviour.md [title-release]); between polls the program sleeps until a key changes.
void WaitForStartKeysReleased() {
    for (;;) {
        const bool space = KeyDown(VK_SPACE);
        const bool esc = KeyDown(VK_ESCAPE);
        if (!space && !esc) return;
        WaitForKeyChange(false);
    }
}

TitleChoice WaitForChoice() {
    TitleChoice choice = TitleChoice::None;
    do {
        // Every key is read on every pass; a later test overrides an earlier one.
        const bool space = KeyDown(VK_SPACE);
        const bool esc = KeyDown(VK_ESCAPE);
        const bool shift = KeyDown(VK_SHIFT);
        const bool left = KeyDown(VK_LEFT);
        if (space) choice = TitleChoice::NewStart;
        if (esc) choice = TitleChoice::Exit;
        if (shift && left) {
            AskAreaNumber();
            if (AreaNo > 0) {
                AreaSelectUsed = 1;
                choice = TitleChoice::AreaStart;
            } else {
                choice = TitleChoice::NewStart;
            }
        }
        Wait(50);
    } while (choice == TitleChoice::None);
    return choice;
}

}  // namespace

void RunTitle() {
    StopMusic();
    DrawTitleScreen();
    WaitForStartKeysReleased();

    AreaSelectUsed = 0;
    AreaNo = 0;
    const TitleChoice choice = WaitForChoice();
    // The music is already off, so the program can end without the unload handler.
    if (choice == TitleChoice::Exit) EndProgram();

    if (choice == TitleChoice::NewStart) AreaNo = 0;
    TrialCount = 1;
    PlayWave(AssetPath(kStartWave), 1);
    WipeToBlack();
    if (choice == TitleChoice::NewStart || AreaNo == 0) ShowIntroStory();
    MusicRestart = 1;
}

}  // namespace Module1
