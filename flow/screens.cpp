// The story before the first area, the guardian change every fifth area, and the ending
// with its credits and, for a game played through, the secret code.
#include <initializer_list>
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

namespace {

enum class Pause { None, Plain, NextLine };

// One line of a text screen: printed at x = 10 and y in a palette colour, then a pause.
// A guardian's name is printed between double quotes with a full stop.
struct ScreenLine {
    int y;
    int palette;
    std::string text;
    int pauseMs;
    Pause pause;
    bool quoted = false;
};

// Prints the lines in order. A line whose colour differs from the one before is preceded
// by SetPaletteLine; the others rely on the pause before them to put x back to 10.
void ShowLines(std::initializer_list<ScreenLine> lines) {
    int palette = -1;
    for (const ScreenLine& line : lines) {
        if (line.palette != palette) SetPaletteLine(line.palette);
        palette = line.palette;
        frmMain.CurrentY = line.y;
        if (line.quoted)
            PrintQuotedName(line.text);
        else
            Print(frmMain, line.text);
        if (line.pause == Pause::NextLine)
            WaitNextLine(line.pauseMs);
        else if (line.pause == Pause::Plain)
            Wait(line.pauseMs);
    }
}

ScreenLine Name(int y, const std::string& name, int pauseMs) {
    return {y, 15, name, pauseMs, Pause::NextLine, true};
}

}  // namespace

void ShowIntroStory() {
    StopMusic();
    ClearWindow();
    ShowLines({
        {60, 15, "IT IS NECESSARY", 500, Pause::NextLine},
        {80, 15, "TO DEFEAT", 500, Pause::NextLine},
        {100, 15, "ALL GUARDIANS", 500, Pause::NextLine},
        {120, 15, "TO ESCAPE", 500, Pause::NextLine},
        {140, 15, "FROM THIS WORLD.", 1500, Pause::NextLine},
        {180, 15, "NOW, LET YOU FIGHT", 500, Pause::NextLine},
        {200, 15, "WITH THE FIRST", 500, Pause::NextLine},
        {220, 15, "GUARDIAN :", 500, Pause::NextLine},
        Name(240, GuardianNames[1], 1500),
        {280, 15, "GOOD LUCK!", 3000, Pause::Plain},
    });
    WipeToBlack();
}

void ShowGuardianChange() {
    StopMusic();
    ClearWindow();
    ShowLines({
        {60, 15, "GOOD JOB!", 500, Pause::NextLine},
        {80, 15, "YOU DEFEATED ", 500, Pause::NextLine},
        {100, 15, "THE GUARDIAN :", 500, Pause::NextLine},
        Name(120, GuardianNames[GuardianNo], 1500),
        {160, 15, "NOW, LET YOU FIGHT", 500, Pause::NextLine},
        {180, 15, "WITH THE NEXT ", 500, Pause::NextLine},
        {200, 15, "GUARDIAN :", 500, Pause::NextLine},
        Name(220, GuardianNames[GuardianNo + 1], 1500),
        {260, 15, "GOOD LUCK!", 3000, Pause::Plain},
    });
    WipeToBlack();
    MusicRestart = 1;
}

void ShowEnding() {
    StopMusic();
    // The ending tune plays once: the timer stays on but leaves it alone.
    EndingMusic = 1;
    SetBGMCheckEnabled(true);
    PlayMidi(AssetPath("bgm6.mid"));

    ClearWindow();
    ShowLines({
        {60, 15, "CONGRATURATIONS!", 500, Pause::NextLine},  // behaviour.md [names]
        {80, 15, "YOU DEFEATED ", 500, Pause::NextLine},
        {100, 15, "ALL GUARDIANS!", 3000, Pause::NextLine},
        {140, 15, "YOU CAN RETURN", 500, Pause::NextLine},
        {160, 15, "YOUR WORLD. ", 500, Pause::NextLine},
        {180, 15, "THE QUEST IS OVER.", 3000, Pause::NextLine},
        {220, 15, "YOUR TRIAL COUNT: " + std::to_string(TrialCount), 3000, Pause::Plain},
    });
    WipeToBlack();

    ShowLines({
        {40, 10, "   [ ZANDORAX ]  ", 1000, Pause::Plain},
        {80, 11, "       PROGRAM", 1000, Pause::Plain},
        {100, 15, "       MURANDO", 2000, Pause::Plain},
        {140, 11, "       GRAPHIC", 1000, Pause::Plain},
        {160, 15, "       MURANDO", 1000, Pause::NextLine},
        {180, 15, "       PELIBOR", 1000, Pause::NextLine},
        {200, 15, "      VEDA SORIN", 2000, Pause::Plain},
        {240, 11, "        MUSIC", 1000, Pause::Plain},
        {260, 15, "       MURANDO", 2000, Pause::Plain},
        {300, 14, "THANK YOU FOR PLAYING.", 0, Pause::None},
        {320, 15, " PUSH SPACE TO TITLE", 0, Pause::None},
    });

    // A Space still held from play must not end the screen.
    while (KeyDown(VK_SPACE)) Wait(50);

    // A game started from the area select never earns the code.
    Int shown = AreaSelectUsed;
    while (!KeyDown(VK_SPACE)) {
        std::string reply;
        QueryMusicMode(reply);
        if (ModeIsStopped(reply) && shown == 0) {
            shown = 1;
            SetPaletteLine(10);
            PrintAt(10, 360, "SECRET CODE: " + SecretCode);
            Wait(2000);
        }
        Wait(50);
    }
    WipeToBlack();
}

}  // namespace Module1
