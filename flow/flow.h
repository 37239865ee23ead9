#pragma once
// The game flow: start-up, the title, a game over its areas, and the text screens.
#include <cstdint>
#include <string>

namespace Module1 {

extern const char* const kVersionText;  // "1.02"
extern std::string SecretCode;          // opens the extra area

[[noreturn]] void Main();
// Main's start-up steps, shared with the tests and the simulator: the window image and the
// hidden surfaces sized in order (with their built-in pictures), then the four tables.
void SizeSurfaces();
void BuildTables();
void BuildSecretCode();
// The window's event handlers: the close request runs Form_Unload, a tick BGM_Check_Timer.
void ConnectWindowEvents();
void InitPlayfield();
void Form_Unload(int16_t& Cancel);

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
