// RunGame: one game over its areas - the introduction of each area, the frame loop, the
// area clear and the game over with its offer to try the same area again.
#include <string>

#include "flow/flow.h"
#include "flow/music.h"
#include "flow/print_at.h"
#include "gfx/surfaces.h"
#include "gfx/text.h"
#include "platform/m_function.h"
#include "rules/draw_frame.h"
#include "rules/world_state.h"
#include "tables/tables.h"

namespace Module1 {

using namespace M_Function;

namespace {

enum class GameOverChoice { None, TryAgain, GiveUp };

// The area number as the introduction shows it: a blank in place of the sign, then the
// digits, of which the last two characters are kept (" 7", "12"). behaviour.md [area-label]
std::string AreaLabel(Int area) {
    std::string text = (area < 0 ? "-" : " ") + std::to_string(area < 0 ? -int(area) : int(area));
    return text.substr(text.size() - 2);
}

void StartAreaMusic() {
    EndingMusic = 0;
    SetBGMCheckEnabled(true);
    PlayMidi(AssetPath(MusicFiles[GuardianNo]));
    MusicRestart = 0;
}

void IntroduceArea() {
    PlayState = kPreparing;
    DrawFrame();
    RevealFrame();

    SetBigText(255, 0);
    PrintAt(65, 120, "AREA " + AreaLabel(AreaNo));
    SetBigText(0, 255);
    PrintAt(30, 160, "VS " + GuardianNames[GuardianNo]);
    SetReadyText();
    Print(frmMain, "READY");
    Wait(3000);

    SetReadyText();
    Print(frmMain, "READY GO!");
    // Shift is also the pause key: holding it keeps play from starting.
    while (KeyDown(VK_SHIFT)) Wait(kFrameMs);
    Wait(500);
}

void PlayFrames() {
    // Play starts on the bare field: a pause before the first frame is drawn (Shift, or the
    // focus lost during the introduction) prints "PAUSE" there, not over "VS ...".
    BltCopy(picBack, 0, 0, kFieldWidth, kFieldHeight, frmMain, 0, 0);
    PlayState = kInPlay;
    while (PlayState == kInPlay) RunFrame();
}

GameOverChoice AskTryAgain() {
    SetBigText(0, 0);
    PrintAt(50, 140, "GAME OVER");
    StopMusic();  // no tick restarts it during the prompt

    // Keys still held from play must not answer the prompt. Both keys are polled on every
    // pass so that neither keeps a stale press for the choice below.
    for (;;) {
        const bool space = KeyDown(VK_SPACE);
        const bool shift = KeyDown(VK_SHIFT);
        if (!space && !shift) break;
        DoEvents();
        WaitForKeyChange(true);
    }

    SetPaletteLine(15);
    PrintAt(10, 180, "SPACE KEY : TRY AGAIN");
    PrintAt(10, 200, "SHIFT KEY : GIVE UP");

    GameOverChoice choice = GameOverChoice::None;
    do {
        if (KeyDown(VK_SPACE)) choice = GameOverChoice::TryAgain;
        if (KeyDown(VK_SHIFT)) choice = GameOverChoice::GiveUp;
        Wait(50);
    } while (choice == GameOverChoice::None);
    return choice;
}

}  // namespace

void RunGame() {
    for (;;) {
        ResetArea();
        if (MusicRestart == 1) StartAreaMusic();
        IntroduceArea();
        PlayFrames();

        if (PlayState == kAreaClear) {
            SetBigText(0, 0);
            PrintAt(40, 170, "AREA CLEAR");
            Wait(3000);
            AreaNo = Int(AreaNo + 1);
            WipeToBlack();
            if (AreaNo > 49) {
                // Only the last regular area leads to the ending; the extra area 50 does not.
                if (AreaNo == 50) ShowEnding();
                AreaNo = 0;
                return;
            }
            if (AreaNo % 5 == 0) ShowGuardianChange();  // none before area 19: behaviour.md [sawamy]
            continue;
        }

        const GameOverChoice choice = AskTryAgain();
        if (choice == GameOverChoice::TryAgain) PlayWave(AssetPath(kStartWave), 1);
        WipeToBlack();
        if (choice == GameOverChoice::GiveUp) return;
        TrialCount = Int(TrialCount + 1);
        MusicRestart = 1;
    }
}

}  // namespace Module1
