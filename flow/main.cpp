// Start-up: the window and its surfaces, the tables and the secret code, then the title
// and a game, one after the other, for as long as the program runs.
#include <cstdint>
#include <string>

#include "flow/flow.h"
#include "flow/music.h"
#include "flow/version.h"
#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "rules/world_state.h"
#include "tables/tables.h"

namespace Module1 {

const char* const kVersionText = ZANDORAX_VERSION;
std::string SecretCode;

namespace {

// Character codes of the code that opens the extra area: "ZX50GATE".
constexpr int kSecretCodeChars[8] = {90, 88, 53, 48, 71, 65, 84, 69};

void OnUnload() {
    int16_t cancel = 0;
    Form_Unload(cancel);
}

}  // namespace

void ConnectWindowEvents() { M_Function::SetWindowHandlers(&OnUnload, &BGM_Check_Timer); }

void BGM_Check_Timer() {
    std::string reply;
    if (M_Function::QueryMusicMode(reply) == M_Function::kInvalidDeviceName) return;
    if (!ModeIsStopped(reply) || EndingMusic != 0) return;
    M_Function::RestartMusic();
}

void SizeSurfaces() {
    frmMain.Resize(kFieldWidth, kFieldHeight);
    M_Function::SetWindowImage(&frmMain);
    picBack.Resize(256, 384);
    picChip.Resize(96, 448);
    picMask.Resize(96, 448);
    PicBG.Resize(256, 384);
    picTitle.Resize(224, 112);
    picBack.FontSize = 12;
    LoadBuiltInPictures();
    ForgetBackdrops();
}

void BuildTables() {
    BuildGuardianNames();
    BuildMusicFiles();
    BuildBackdropFiles();
    BuildAreaTable();
}

void BuildSecretCode() {
    SecretCode.clear();
    for (int code : kSecretCodeChars) SecretCode += char(code);
}

void InitPlayfield() {
    FillBox(PicBG, 0, 0, kFieldWidth, kFieldHeight, RGB(0, 0, 0));
    ShotMax = 2;
}

void Form_Unload(int16_t& /*Cancel*/) {
    // Unloading is never refused.
    M_Function::PlayMidi("");
    M_Function::EndProgram();
}

void PrepareGame(uint64_t seed) {
    ClearWorldState();
    M_Function::RandomizeWith(seed);
    // The window's handlers run only from the event pump.
    ConnectWindowEvents();
    M_Function::SetBGMCheckEnabled(false);
    SizeSurfaces();
    BuildTables();
    BuildSecretCode();
    InitPlayfield();
}

void Main() {
    PrepareGame(M_Function::ClockSeed());
    M_Function::ShowWindow(std::string("ZANDORAX Ver") + kVersionText, kFieldWidth, kFieldHeight);

    for (;;) {
        RunTitle();
        RunGame();
        M_Function::DoEvents();
    }
}

}  // namespace Module1
