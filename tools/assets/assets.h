#pragma once
// The asset builder: writes the game's data folder deterministically from our own sources.
#include <string>

namespace Assets {
// Each returns false after printing what went wrong on stderr.
bool WriteBackdrops(const std::string& outDir);                            // bg01.jpg .. bg05.jpg
bool WriteTunes(const std::string& sourceDir, const std::string& outDir);  // bgm1.mid .. bgm7.mid and .ogg
bool WriteEffects(const std::string& outDir);                              // wave02.wav, wave04.wav
}
