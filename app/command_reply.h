#pragma once
// Where the program's answer to --help, --version or a wrong command line goes: a
// terminal's standard output and error where the system gives programs one, a message box
// on Windows when the game was started without a console (a double-click).
#include <string>

// Shows out (the answer) and err (a complaint), then returns status for main to return.
int ReplyToCommandLine(int status, const std::string& out, const std::string& err);
