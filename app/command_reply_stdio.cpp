// Systems where every program has standard output and error.
#include "app/command_reply.h"

#include <cstdio>

int ReplyToCommandLine(int status, const std::string& out, const std::string& err) {
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
}
