#pragma once
// The game flow: start-up, the title, a game over its areas, and the text screens.
#include <cstdint>
#include <string>

namespace Module1 {

extern const char* const kVersionText;  // ZANDORAX_VERSION, from CMake's project version
extern std::string SecretCode;          // opens the extra area

[[noreturn]] void Main();
// The one start-up, shared by Main, the simulator, the tests and the benchmark: the world
// as at program start, the window's handlers, the surfaces with their built-in pictures,
// the tables, the secret code and the playfield, and the random generator seeded. Main
// then shows the window.
void PrepareGame(uint64_t seed);
// Its steps.
void SizeSurfaces();
void BuildTables();
void BuildSecretCode();
// The window's event handlers: the close request runs Form_Unload, a tick BGM_Check_Timer.
void ConnectWindowEvents();
void InitPlayfield();
void Form_Unload(int16_t& Cancel);
// Plays the area's tune again once it has ended, except during the ending.
void BGM_Check_Timer();

void RunTitle();
void AskAreaNumber();
void RunGame();

void ShowIntroStory();
void ShowGuardianChange();
void ShowEnding();

// Reads an answer of the area-select dialog as a number (blanks ignored, longest leading
// number, &H / &O prefixes). Sets outOfRange when the value does not fit a double.
double ReadAnswerNumber(const std::string& text, bool& outOfRange);

// The maker's notice on the title screen.
extern const char* const kMakerNotice[2];

}  // namespace Module1
