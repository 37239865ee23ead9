// Placeholder until the sound layer is written: silent.
#include "platform/sdl_audio.h"
namespace M_Function {
struct SdlAudio::State {};
SdlAudio::SdlAudio() : state_(nullptr) {}
SdlAudio::~SdlAudio() = default;
bool SdlAudio::Open() { return false; }
void SdlAudio::Shutdown() {}
bool SdlAudio::IsOpen() const { return false; }
void SdlAudio::MusicStop() {}
void SdlAudio::MusicClose() {}
bool SdlAudio::MusicOpen(const std::string&) { return false; }
void SdlAudio::MusicPlayFromStart() {}
int SdlAudio::MusicMode(std::string&) { return 263; }
void SdlAudio::WavePlay(const std::string&, int16_t) {}
}  // namespace M_Function
