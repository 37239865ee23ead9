#pragma once
// What the backends' ReplacingFile shares: the temporary file's name, and taking away the
// temporary files of a program that ends before it commits them.
#include <string>

#include "platform/files/files.h"

namespace files {

// target + ".recording-" and six random letters or digits: beside the target, in its folder,
// and plainly named for what it is.
std::string TemporaryName(const std::string& target);

// While a file is open it is abandoned if the program ends through exit() first (a failure
// before play, no display), so such an end leaves nothing behind.
void AbandonAtExit(ReplacingFile* file);
void ForgetAtExit(ReplacingFile* file);

}  // namespace files
