// The program's entry: reads the command line, then runs the game on the SDL host,
// recording it or playing a recording back when asked.
#define SDL_MAIN_HANDLED
#include <getopt.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "flow/flow.h"
#include "platform/sdl_host.h"
#include "replay/replay.h"

namespace {

constexpr int kExitUsage = 2;

struct Options {
    std::string record;  // --record FILE
    std::string replay;  // --replay FILE
};

void PrintUsage(std::FILE* to) {
    std::fputs(
        "usage: zandorax [--record FILE | --replay FILE]\n"
        "  --record FILE  write everything that decides this run to FILE, for --replay\n"
        "  --replay FILE  play FILE back in the window (Tab: double speed, Esc: stop);\n"
        "                 exit status 0 when it matches, 1 when it differs, 2 when unusable\n"
        "  --help         this text\n",
        to);
}

// False after printing why (exit status kExitUsage) or the help (exit status 0).
bool ParseOptions(int argc, char** argv, Options& o, int& status) {
    static const option kLong[] = {
        {"record", required_argument, nullptr, 'r'},
        {"replay", required_argument, nullptr, 'p'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    for (;;) {
        // A leading ':' tells a missing value (':') from an unknown option ('?').
        const int c = getopt_long(argc, argv, ":h", kLong, nullptr);
        if (c == -1) break;
        switch (c) {
            case 'r': o.record = optarg; break;
            case 'p': o.replay = optarg; break;
            case 'h':
                PrintUsage(stdout);
                status = 0;
                return false;
            default:
                std::fprintf(stderr, "zandorax: %s '%s'\n", c == ':' ? "no value for" : "unknown option",
                             argv[optind - 1]);
                PrintUsage(stderr);
                status = kExitUsage;
                return false;
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "zandorax: unexpected argument '%s'\n", argv[optind]);
        status = kExitUsage;
        return false;
    }
    if (!o.record.empty() && !o.replay.empty()) {
        std::fprintf(stderr, "zandorax: --record and --replay cannot be used together\n");
        status = kExitUsage;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int status = 0;
    if (!ParseOptions(argc, argv, options, status)) return status;

    // The replay is read and the record file made before any window opens, so a bad file
    // is reported plainly.
    std::unique_ptr<Replay::Session> session;
    std::string error;
    if (!options.replay.empty()) {
        Replay::ReplayData data;
        if (!Replay::Load(options.replay, data, error)) {
            std::fprintf(stderr, "zandorax: %s\n", error.c_str());
            return Replay::kReplayUnusable;
        }
        session = std::make_unique<Replay::Player>(std::move(data), true, std::cout, std::cerr);
    } else if (!options.record.empty()) {
        auto recorder = std::make_unique<Replay::Recorder>();
        if (!recorder->Open(options.record, error)) {
            std::fprintf(stderr, "zandorax: %s\n", error.c_str());
            return kExitUsage;
        }
        session = std::move(recorder);
    }

    SDL_SetMainReady();
    M_Function::SdlHost host;
    M_Function::UseHost(&host);
    host.Start();
    Replay::Attach(session.get());
    Module1::Main();
}
